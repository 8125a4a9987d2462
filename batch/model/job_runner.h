// Where the queue's jobs run: this machine's processors, or other machines.
// A runner has slots; the scheduler hands it a job for a free slot, and
// collects the jobs' output and their ends as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/model/batch_command.h"
#include "batch/model/batch_job.h"

namespace batch {

struct RunnerReport {
  std::uint64_t job = 0;
  std::string output;  // bytes the job wrote since the last report
  bool ended = false;
  int exitStatus = 0;  // once ended
  std::string host;    // where a running job runs now, when it moved
};

class JobRunner {
 public:
  virtual ~JobRunner() = default;

  virtual std::size_t freeSlots() const = 0;
  // Starts the job on a free slot. The host it runs on, or false with the
  // reason it could not start.
  virtual bool start(const BatchJob& job, const BatchCommand& command, std::string& host, std::string& error) = 0;
  // What the running jobs wrote, and which ended, since the last call; waits
  // up to `timeoutMilliseconds` when there is nothing yet (also with no job
  // running, so that an idle editor's loop does not spin).
  virtual std::vector<RunnerReport> poll(int timeoutMilliseconds) = 0;
  // Ends the job; its end is reported by a later poll.
  virtual void cancel(std::uint64_t job) = 0;
};

}  // namespace batch
