/*
 * Runs each job as one GNU parallel process on a host chosen here, and keeps each host's count of
 * running jobs itself. collect, called by poll, passes output on and takes an ended job's exit
 * status from its job log. When ssh fails or the returned output is missing, collect rests that
 * host and leaves the job without a process; the next collect then relaunches it on a host where
 * it has not been lost.
 */
#include "batch/model/parallel_runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "batch/model/report_polling.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace batch {
namespace {

// ssh's own exit status when it cannot reach or loses the host.
constexpr int kSshFailed = 255;
// A host that dropped out takes no job for this long, so that the queue
// does not feed it job after job while it is down.
constexpr std::uint32_t kHostRestMilliseconds = 60000;
// The login GNU parallel takes for the local machine; with it the job runs in place with the local
// tools.
constexpr const char* kThisMachine = ":";
// A cancelled job that was not running reports the status of a killed one.
constexpr int kKilledStatus = 128 + 9;

// Single-quotes a word for the shell; a quote inside is closed, escaped and reopened, so it's
// becomes 'it'\''s'.
std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string pathIn(const std::string& folder, const std::string& name) {
  if (name.starts_with('/') || folder.empty()) return platform::fullPath(name.c_str());
  return platform::fullPath((folder + "/" + name).c_str());
}

// "FOLDER/./NAME": parallel puts the file as NAME in the remote work
// folder, and returns it from there to FOLDER/NAME.
std::string travellingName(const std::filesystem::path& path) {
  // Example: /data/a/in.mp4 becomes /data/a/./in.mp4.
  return (path.parent_path() / "." / path.filename()).string();
}

// Searches PATH in order, with an empty entry meaning the current folder and "/usr/bin:/bin" used
// when PATH is unset; the bare name is returned when no folder holds the program.
std::string programOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
  }
  return name;
}

}  // namespace

std::vector<std::string> parallelArguments(const BatchJob& job, const BatchCommand& command,
                                           const std::string& login, const BatchSettings& settings,
                                           const std::string& localBin, const std::string& jobLog) {
  const bool here = login == kThisMachine;
  // Files travel only to a remote host that does not share the folders; ":" runs in place, and a
  // sharing host works in the job's own folder.
  const bool travel = !here && !settings.sharedFolders;
  std::vector<std::string> arguments{"--will-cite", "--ungroup", "--joblog", jobLog, "--sshlogin", login};
  if (travel) {
    // "..." asks parallel for a fresh remote work folder, which --cleanup removes after the job.
    arguments.insert(arguments.end(), {"--workdir", "...", "--cleanup"});
  } else if (!here) {
    arguments.insert(arguments.end(), {"--workdir", job.folder});
  }
  // The tools' windows stay off wherever they run.
  std::string text = "ZET_NO_GUI=1 " + shellQuoted((here ? localBin : settings.remoteBin) + command.program);
  for (const std::string& argument : command.arguments) {
    std::string word = argument;
    if (travel) {
      // Each argument is tried as a path. The output, matched by its full path, is returned, and
      // any other existing file is sent; both are then named by file name alone, since the job
      // runs in the remote work folder.
      const std::filesystem::path path = pathIn(job.folder, argument);
      std::error_code error;
      if (command.output && path == *command.output) {
        arguments.insert(arguments.end(), {"--return", travellingName(path)});
        word = path.filename().string();
      } else if (std::filesystem::is_regular_file(path, error)) {
        arguments.insert(arguments.end(), {"--transferfile", travellingName(path)});
        word = path.filename().string();
      }
    }
    text += " " + shellQuoted(word);
  }
  // The whole command is the one input after ":::"; with no command before it, parallel runs that
  // input as the command.
  arguments.insert(arguments.end(), {":::", text});
  return arguments;
}

std::optional<int> jobLogExitStatus(const std::string& jobLogText) {
  // Seq Host Starttime JobRuntime Send Receive Exitval Signal Command, after
  // a line of those names.
  std::istringstream lines(jobLogText);
  std::optional<int> status;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Seq")) continue;
    std::istringstream fields(line);
    std::string field;
    // Reads up to the seventh tab-separated field, Exitval.
    for (int column = 0; column < 7 && std::getline(fields, field, '\t'); ++column) {
    }
    // At most five digits, so stoi cannot overflow; when several lines qualify the last one wins,
    // and a log with none gives nothing.
    if (!field.empty() && field.find_first_not_of("0123456789") == std::string::npos && field.size() < 6) {
      status = std::stoi(field);
    }
  }
  return status;
}

ParallelRunner::ParallelRunner(BatchSettings settings, std::string programFolder, std::string logFolder)
    : settings_(std::move(settings)), programFolder_(std::move(programFolder)), logFolder_(std::move(logFolder)) {
  // Job numbers start again in each editor, and an editor and a `run` may
  // share the folder.
  std::random_device random;
  // Two random numbers side by side make the tag, so the logs of different runners in one folder
  // do not share names.
  logTag_ = std::to_string(random()) + std::to_string(random());
  for (const BatchHost& host : settings_.hosts) hosts_.push_back({host});
}

std::size_t ParallelRunner::freeSlots() const {
  std::size_t free = 0;
  const std::uint32_t now = platform::systemTickMilliseconds();
  for (const Host& host : hosts_) {
    if (host.resting && now - host.restingSince < kHostRestMilliseconds) continue;
    free += host.settings.slots - std::min(host.running, host.settings.slots);
  }
  // Jobs waiting to start again will take slots too. Example: with hosts of 4 and 2 slots and 3
  // jobs running on the first, 3 slots are free, and one waiting job leaves 2.
  const auto waiting = static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const auto& entry) { return !entry.second.process; }));
  return free > waiting ? free - waiting : 0;
}

std::optional<std::size_t> ParallelRunner::freeHost(const std::vector<std::size_t>& avoid) {
  std::optional<std::size_t> best;
  const std::uint32_t now = platform::systemTickMilliseconds();
  for (std::size_t index = 0; index < hosts_.size(); ++index) {
    Host& host = hosts_[index];
    // A host's rest is lifted here once its time has passed; freeSlots only skips a resting host.
    if (host.resting && now - host.restingSince >= kHostRestMilliseconds) host.resting = false;
    if (host.resting || host.running >= host.settings.slots) continue;
    if (std::find(avoid.begin(), avoid.end(), index) != avoid.end()) continue;
    // The host with the most free slots, so that jobs spread over them.
    if (!best || host.settings.slots - host.running > hosts_[*best].settings.slots - hosts_[*best].running) {
      best = index;
    }
  }
  return best;
}

std::string ParallelRunner::jobLogOf(std::uint64_t job) const {
  return logFolder_ + "/zetbatch-" + logTag_ + "-job-" + std::to_string(job) + ".log";
}

bool ParallelRunner::launch(Running& running, std::size_t host, std::string& error) {
  const std::string log = jobLogOf(running.job.id);
  // A log left by an earlier attempt of the same job is removed, so the exit status read at the
  // end belongs to this run.
  platform::deleteFile(log.c_str());
  platform::ChildOptions options;
  options.arguments.push_back(programOnPath("parallel"));
  const std::vector<std::string> arguments =
      parallelArguments(running.job, running.command, hosts_[host].settings.login, settings_, programFolder_, log);
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.workingFolder = running.job.folder;
  options.environment = {{"ZET_NO_GUI", "1"}};
  running.process = platform::ChildProcess::start(options, error);
  if (!running.process) return false;
  running.host = host;
  ++hosts_[host].running;
  return true;
}

bool ParallelRunner::start(const BatchJob& job, const BatchCommand& command, std::string& host, std::string& error) {
  const std::optional<std::size_t> chosen = freeHost({});
  if (!chosen) {
    error = "No host of BatchHosts is free.";
    return false;
  }
  // The job enters running_ only after a successful launch; otherwise the scheduler fails it with
  // `error`.
  Running running{job, command, 0, nullptr, {}, false};
  if (!launch(running, *chosen, error)) return false;
  host = hosts_[*chosen].settings.login;
  running_.emplace(job.id, std::move(running));
  return true;
}

std::vector<RunnerReport> ParallelRunner::collect() {
  std::vector<RunnerReport> reports;
  for (auto entry = running_.begin(); entry != running_.end();) {
    Running& running = entry->second;
    RunnerReport report;
    report.job = entry->first;
    if (!running.process && running.killed) {
      report.ended = true;
      report.exitStatus = kKilledStatus;
      reports.push_back(std::move(report));
      entry = running_.erase(entry);
      continue;
    }
    if (!running.process) {
      // Lost with its host: it starts again where it has not been lost.
      std::string error;
      const std::optional<std::size_t> host = freeHost(running.droppedHosts);
      // Relaunched: the report carries the new host and no end, so the queue shows the job running
      // there.
      if (host && launch(running, *host, error)) {
        report.host = hosts_[*host].settings.login;
        reports.push_back(std::move(report));
      } else if (running.droppedHosts.size() >= hosts_.size() || !error.empty()) {
        report.output = error.empty() ? "No other host is left to run the job.\n" : error + "\n";
        report.ended = true;
        report.exitStatus = kSshFailed;
        reports.push_back(std::move(report));
        entry = running_.erase(entry);
        continue;
      }
      ++entry;
      continue;
    }
    const std::optional<int> status = running.process->exitStatus();
    report.output = running.process->takeOutput();
    if (!status) {
      if (!report.output.empty()) reports.push_back(std::move(report));
      ++entry;
      continue;
    }
    Host& host = hosts_[running.host];
    --host.running;
    const std::string log = jobLogOf(entry->first);
    std::ifstream in(log, std::ios::binary);
    const std::string logText{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    platform::deleteFile(log.c_str());
    // A killed parallel's own status is taken as is; otherwise the job log's Exitval is used, with
    // parallel's status as the fallback when the log holds none.
    const int exitStatus = running.killed ? *status : jobLogExitStatus(logText).value_or(*status);
    const bool remote = host.settings.login != kThisMachine;
    // A host lost while the output came back leaves a job that ended well
    // without its output here.
    const bool outputLost = exitStatus == 0 && remote && !settings_.sharedFolders && running.command.output &&
                            !platform::fileExists(running.command.output->c_str());
    // A job's own failure keeps its status; only a lost remote host or output that did not come
    // back restarts it. Dropping the process makes the next collect relaunch the job, and since
    // the report has no end, the queue keeps it running.
    if (!running.killed && remote && (exitStatus == kSshFailed || outputLost)) {
      host.resting = true;
      host.restingSince = platform::systemTickMilliseconds();
      running.droppedHosts.push_back(running.host);
      running.process.reset();
      report.output += "Lost the host " + host.settings.login + "; the job starts again on another one.\n";
      reports.push_back(std::move(report));
      ++entry;
      continue;
    }
    // Only a job that ran in place leaves a temporary output here.
    if (running.killed && running.command.output && (settings_.sharedFolders || !remote)) {
      platform::deleteFile((*running.command.output + ".tmp").c_str());
    }
    report.ended = true;
    report.exitStatus = exitStatus;
    reports.push_back(std::move(report));
    entry = running_.erase(entry);
  }
  return reports;
}

std::vector<RunnerReport> ParallelRunner::poll(int timeoutMilliseconds) {
  return pollReports(timeoutMilliseconds, [this] { return collect(); });
}

void ParallelRunner::cancel(std::uint64_t job) {
  const auto found = running_.find(job);
  if (found == running_.end()) return;
  // The mark makes collect report parallel's own status instead of the job log's, and remove any
  // temporary output left in place.
  found->second.killed = true;
  // One waiting to start again ends at the next poll.
  if (found->second.process) found->second.process->kill();
}

}  // namespace batch
