/*
 * Holds the batch jobs in their run order, with the state, output tail and progress of each.
 * addText keeps a folder per sender for cd texts and passes every other text to addJob. addJob
 * parses the command and refuses a job whose output a job still holding it writes. A running job
 * goes through markRunning, reportOutput and finish; cancel, retry, move and setPaused change the
 * queue from outside. Most changes are announced to the listeners as QueueEvents, which is how the
 * list store learns that a save is due.
 */
#include "batch/model/batch_queue.h"

#include <algorithm>
#include <utility>

#include "batch/model/batch_command.h"

namespace batch {
namespace {

// Jobs that have written or given up on their output do not hold it.
bool holdsOutput(JobState state) { return state != JobState::Done && state != JobState::Cancelled; }

}  // namespace

std::optional<std::string> BatchQueue::addText(const std::string& text, std::uint64_t sender) {
  const std::string line = trimmedText(text);
  // The list file keeps one text a line, and a job's state on lines after it.
  if (line.find_first_of("\r\n") != std::string::npos) return "A batch text is one line: \"" + line + "\".";
  if (const auto folder = changedFolder(line)) {
    // A cd text queues nothing; it only sets the folder for that sender's later texts.
    folders_[sender] = *folder;
    return std::nullopt;
  }
  // A sender that sent no cd yet gets the empty folder, since the map entry is made empty here.
  return addJob(folders_[sender], line, JobState::Waiting, 0, {});
}

std::optional<std::string> BatchQueue::addJob(const std::string& folder, const std::string& command, JobState state,
                                              int exitStatus, std::vector<std::string> outputTail) {
  const auto read = readBatchCommand(command, folder);
  if (const auto* error = std::get_if<std::string>(&read)) return *error;
  const std::optional<std::string>& output = std::get<BatchCommand>(read).output;
  // Only a job that will hold its output is checked, so a done or cancelled job read from a list
  // may name the same file as a live one.
  if (output && holdsOutput(state)) {
    if (const BatchJob* other = writerOf(*output, 0)) {
      return "The job \"" + command + "\" was not queued: it writes " + *output + ", which the queued job \"" +
             other->command + "\" writes too.";
    }
  }
  BatchJob job;
  job.id = nextId_++;
  job.folder = folder;
  job.command = command;
  job.output = output;
  // A job that was running when the editor stopped never finished.
  job.state = state == JobState::Running ? JobState::Waiting : state;
  job.exitStatus = exitStatus;
  job.outputTail = std::move(outputTail);
  jobs_.push_back(std::move(job));
  // Listeners see the job already in place at the back.
  announce(QueueEvent::Kind::Added, jobs_.back().id);
  return std::nullopt;
}

const BatchJob* BatchQueue::writerOf(const std::string& output, std::uint64_t self) const {
  for (const BatchJob& job : jobs_) {
    // A job with no output never matches, since an empty optional differs from any path.
    if (job.id != self && holdsOutput(job.state) && job.output == output) return &job;
  }
  return nullptr;
}

const BatchJob* BatchQueue::job(std::uint64_t id) const {
  const auto found = std::find_if(jobs_.begin(), jobs_.end(), [id](const BatchJob& job) { return job.id == id; });
  return found == jobs_.end() ? nullptr : &*found;
}

// Reuses the const lookup; the queue itself is not const here, so the job may be written through.
BatchJob* BatchQueue::find(std::uint64_t id) { return const_cast<BatchJob*>(std::as_const(*this).job(id)); }

void BatchQueue::announce(QueueEvent::Kind kind, std::uint64_t id) {
  for (const Listener& listener : listeners_) listener({kind, id});
}

bool BatchQueue::move(std::uint64_t id, std::size_t position) {
  const auto found = std::find_if(jobs_.begin(), jobs_.end(), [id](const BatchJob& job) { return job.id == id; });
  if (found == jobs_.end()) return false;
  BatchJob moved = std::move(*found);
  jobs_.erase(found);
  // The position counts in the list without the moved job, and any position past the end means
  // last: moving the first of three jobs to 5 puts it third.
  jobs_.insert(jobs_.begin() + static_cast<std::ptrdiff_t>(std::min(position, jobs_.size())), std::move(moved));
  announce(QueueEvent::Kind::Moved);
  return true;
}

void BatchQueue::setPaused(bool paused) {
  // Setting the same value announces nothing.
  if (paused_ == paused) return;
  paused_ = paused;
  announce(QueueEvent::Kind::Paused);
}

const BatchJob* BatchQueue::nextToStart() const {
  // While paused nothing new starts; jobs already running are not touched here.
  if (paused_) return nullptr;
  // The first waiting job in list order starts next, so move decides which runs first.
  for (const BatchJob& job : jobs_) {
    if (job.state == JobState::Waiting) return &job;
  }
  return nullptr;
}

bool BatchQueue::anyRunning() const { return count(JobState::Running) > 0; }

std::size_t BatchQueue::count(JobState state) const {
  return static_cast<std::size_t>(
      std::count_if(jobs_.begin(), jobs_.end(), [state](const BatchJob& job) { return job.state == state; }));
}

void BatchQueue::markRunning(std::uint64_t id, const std::string& host) {
  BatchJob* job = find(id);
  if (!job) return;
  job->state = JobState::Running;
  job->host = host;
  // Everything from a previous run is cleared, including a pending cancel, so a retried job starts
  // fresh.
  job->exitStatus = 0;
  job->outputTail.clear();
  job->progress.reset();
  job->progressText.clear();
  job->cancelRequested = false;
  announce(QueueEvent::Kind::Changed, id);
}

void BatchQueue::reportOutput(std::uint64_t id, std::optional<double> progress, const std::string& progressText,
                              std::vector<std::string> outputTail) {
  BatchJob* job = find(id);
  if (!job) return;
  // An empty progress or text keeps the last one shown, while the tail is replaced whole.
  if (progress) job->progress = progress;
  if (!progressText.empty()) job->progressText = progressText;
  job->outputTail = std::move(outputTail);
  announce(QueueEvent::Kind::Progress, id);
}

void BatchQueue::finish(std::uint64_t id, int exitStatus, std::vector<std::string> outputTail) {
  BatchJob* job = find(id);
  if (!job) return;
  // A requested cancel wins over the exit status: a job ended after cancel is Cancelled even when
  // it exited 0.
  job->state = job->cancelRequested ? JobState::Cancelled : exitStatus == 0 ? JobState::Done : JobState::Failed;
  job->exitStatus = exitStatus;
  job->outputTail = std::move(outputTail);
  job->progress.reset();
  job->cancelRequested = false;
  announce(QueueEvent::Kind::Changed, id);
}

bool BatchQueue::cancel(std::uint64_t id) {
  BatchJob* job = find(id);
  if (!job) return false;
  if (job->state == JobState::Running) {
    // A running job is only marked, and no event is announced; finish turns the mark into
    // Cancelled.
    job->cancelRequested = true;
    return true;
  }
  // Done, failed and cancelled jobs cannot be cancelled.
  if (job->state != JobState::Waiting) return false;
  job->state = JobState::Cancelled;
  announce(QueueEvent::Kind::Changed, id);
  return true;
}

bool BatchQueue::retry(std::uint64_t id) {
  BatchJob* job = find(id);
  if (!job || (job->state != JobState::Failed && job->state != JobState::Cancelled)) return false;
  // A cancelled job gave its output up, and another job may have taken it.
  if (job->output && writerOf(*job->output, id)) return false;
  job->state = JobState::Waiting;
  job->exitStatus = 0;
  job->outputTail.clear();
  // The host is cleared too, so a retried job shows no machine until it runs again.
  job->host.clear();
  announce(QueueEvent::Kind::Changed, id);
  return true;
}

}  // namespace batch
