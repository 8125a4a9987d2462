// The batch editor's queue: texts as the front end sends them ("cd" lines
// setting the folder of the commands after them), jobs in their order with
// their state, and the pause that holds back new starts. Every change is
// announced to the listeners, which is how the views (the window, the
// terminal) and the list file follow the queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/model/batch_job.h"

namespace batch {

struct QueueEvent {
  enum class Kind {
    Added,     // a job joined the end of the queue
    Changed,   // a job's state changed
    Progress,  // a running job's progress or output moved on (nothing worth keeping)
    Moved,     // the order changed
    Paused,    // the pause was set or lifted
  };
  Kind kind;
  std::uint64_t job = 0;  // for Added, Changed and Progress
};

class BatchQueue {
 public:
  using Listener = std::function<void(const QueueEvent&)>;

  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  // A "cd FOLDER" text sets the folder of the texts after it from the same
  // sender (two front-end windows may send their jobs at the same time);
  // any other text becomes a waiting job. Nothing when it was taken, else
  // the message why not: a command that cannot be read, or whose output a
  // queued job (waiting, running or failed) also writes.
  std::optional<std::string> addText(const std::string& text, std::uint64_t sender = 0);
  // A job as a stored list holds it.
  std::optional<std::string> addJob(const std::string& folder, const std::string& command, JobState state,
                                    int exitStatus, std::vector<std::string> outputTail);

  const std::vector<BatchJob>& jobs() const { return jobs_; }
  const BatchJob* job(std::uint64_t id) const;

  // Moves the job to `position` (clamped to the queue's end).
  bool move(std::uint64_t id, std::size_t position);

  // A paused queue starts no job; the running ones go on.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // The first waiting job, unless the queue is paused.
  const BatchJob* nextToStart() const;
  bool anyRunning() const;
  // Nothing runs and nothing more will start.
  bool idle() const { return !anyRunning() && !nextToStart(); }
  std::size_t count(JobState state) const;

  // The runner's side.
  void markRunning(std::uint64_t id, const std::string& host);
  void reportOutput(std::uint64_t id, std::optional<double> progress, const std::string& progressText,
                    std::vector<std::string> outputTail);
  // A running job ended: done with status 0, cancelled when it was being
  // ended, else failed. A job that could not start fails with its reason.
  void finish(std::uint64_t id, int exitStatus, std::vector<std::string> outputTail);

  // The user's side. A waiting job is cancelled at once; a running one is
  // only marked, and the scheduler ends it.
  bool cancel(std::uint64_t id);
  // A failed or cancelled job waits again, at its place.
  bool retry(std::uint64_t id);

 private:
  BatchJob* find(std::uint64_t id);
  void announce(QueueEvent::Kind kind, std::uint64_t id = 0);
  // The job that writes `output` too and still may, other than `self`.
  const BatchJob* writerOf(const std::string& output, std::uint64_t self) const;

  std::vector<BatchJob> jobs_;
  std::vector<Listener> listeners_;
  std::map<std::uint64_t, std::string> folders_;  // by sender
  std::uint64_t nextId_ = 1;
  bool paused_ = false;
};

}  // namespace batch
