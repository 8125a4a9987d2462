/*
 * Turns the queue into list-file text and reads such text back into a queue, and keeps the
 * BatchListStore that saves the queue to its file. listFileText walks the jobs in order and writes
 * a cd line whenever the folder differs from the previous job's. readListFileText holds each
 * command until its state and tail lines are read, then adds it through BatchQueue::addJob. The
 * store follows the queue's events, and the owner's periodic saveIfChanged writes the whole text
 * once for any number of changes.
 */
#include "batch/model/batch_list_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "batch/model/batch_command.h"
#include "platform/app_folders.h"
#include "platform/file.h"

namespace batch {
namespace {

constexpr const char* kHeader = "; Zet batch list";
constexpr std::string_view kStateLine = "#state ";
constexpr std::string_view kTailLine = "#tail ";

// A job read so far, added once its state lines have all been read.
struct PendingJob {
  std::string folder;
  std::string command;
  JobState state = JobState::Waiting;
  int exitStatus = 0;
  std::vector<std::string> tail;
};

void readState(const std::string& words, PendingJob& job) {
  std::istringstream in(words);
  std::string name;
  in >> name;
  // An unknown state word leaves the state as it was, so "#state bogus" keeps the job waiting.
  if (const auto state = jobStateNamed(name)) job.state = *state;
  in >> job.exitStatus;
}

// The "cd" line of a folder. Reading trims the line and takes off one pair
// of quotes, so a folder with blanks at an end, or quoted itself, is
// written in quotes to come back whole.
std::string folderLine(const std::string& folder) {
  const bool quoted = folder.size() >= 2 && folder.front() == '"' && folder.back() == '"';
  // For example " clips" is written as cd " clips"; reading trims the line, then takes the quotes
  // off, giving " clips" back.
  if (quoted || trimmedText(folder) != folder) return "cd \"" + folder + "\"\n";
  return "cd " + folder + "\n";
}

}  // namespace

std::string listFileText(const BatchQueue& queue) {
  std::string text = std::string(kHeader) + "\n";
  std::string folder;
  bool first = true;
  for (const BatchJob& job : queue.jobs()) {
    // The first job always gets a cd line, even for the empty folder, which is written as "cd "
    // and read back as "".
    if (first || job.folder != folder) text += folderLine(job.folder);
    first = false;
    folder = job.folder;
    text += job.command + "\n";
    // Waiting and running jobs get no state line, so both read back as waiting.
    if (job.state == JobState::Waiting || job.state == JobState::Running) continue;
    text += std::string(kStateLine) + jobStateName(job.state);
    // Only a failure carries its exit status and its output tail; a done or cancelled job loses
    // its tail in the file.
    if (job.state == JobState::Failed) text += " " + std::to_string(job.exitStatus);
    text += "\n";
    if (job.state != JobState::Failed) continue;
    for (const std::string& line : job.outputTail) text += std::string(kTailLine) + line + "\n";
  }
  return text;
}

std::vector<std::string> readListFileText(const std::string& text, BatchQueue& queue) {
  std::vector<std::string> refused;
  std::optional<PendingJob> pending;
  std::string folder;
  // A job is added only when the next command, a cd line or the end of the text comes, so its
  // state and tail lines are gathered first; a refusal is kept and reading goes on.
  const auto addPending = [&] {
    if (!pending) return;
    if (auto error = queue.addJob(pending->folder, pending->command, pending->state, pending->exitStatus,
                                  std::move(pending->tail))) {
      refused.push_back(std::move(*error));
    }
    pending.reset();
  };
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Files with CR LF line ends lose the CR before the prefix checks.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // State and tail lines are matched untrimmed at the line's start; any that come before the
    // first job are dropped.
    if (line.starts_with(kStateLine)) {
      if (pending) readState(line.substr(kStateLine.size()), *pending);
      continue;
    }
    if (line.starts_with(kTailLine)) {
      if (pending) pending->tail.push_back(line.substr(kTailLine.size()));
      continue;
    }
    // Trimming comes after those checks, so a tail line keeps its own blanks.
    line = trimmedText(line);
    if (line.empty() || line.starts_with(';')) continue;
    addPending();
    if (const auto changed = changedFolder(line)) {
      folder = *changed;
      continue;
    }
    // The job takes the folder in force now; a job before any cd line gets the empty folder.
    pending = PendingJob{folder, line, JobState::Waiting, 0, {}};
  }
  addPending();
  return refused;
}

std::string listFileLocation(const std::string& requested) {
  const std::string full = platform::fullPath(requested.c_str());
  const std::size_t slash = full.find_last_of('/');
  // A file at the root keeps "/" as its folder: for "/a.zlst" slash is 0 and the folder is "/".
  const std::string folder = full.substr(0, slash == 0 ? 1 : slash);
  if (platform::canCreateFilesIn(folder.c_str())) return full;
  // Only the file name is kept, so a list in a folder without write access moves under the user's
  // config folder with the same name.
  return platform::userConfigFolder() + "/zet-video-tools/" + full.substr(slash + 1);
}

BatchListStore::BatchListStore(BatchQueue& queue, std::string path) : queue_(queue), path_(std::move(path)) {
  queue_.addListener([this](const QueueEvent& event) {
    // Progress events change nothing the file keeps, and jobs added by load are in the file
    // already, so neither marks the list.
    if (!loading_ && event.kind != QueueEvent::Kind::Progress) changed_ = true;
  });
}

std::vector<std::string> BatchListStore::load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  loading_ = true;
  std::vector<std::string> refused = readListFileText(text, queue_);
  loading_ = false;
  return refused;
}

bool BatchListStore::saveIfChanged() {
  if (!changed_) return true;
  // The settings folder may not exist yet when the list falls back to it.
  const std::size_t slash = path_.find_last_of('/');
  std::error_code ignored;
  if (slash != std::string::npos && slash > 0) std::filesystem::create_directories(path_.substr(0, slash), ignored);
  // The whole list is written each time, not only the jobs that changed.
  if (!platform::replaceFileContents(path_.c_str(), listFileText(queue_))) return false;
  changed_ = false;
  return true;
}

}  // namespace batch
