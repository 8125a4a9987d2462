// Runs the queue on a runner: starts waiting jobs in queue order on the
// runner's free slots, passes their output and ends on to the queue, and
// ends the jobs the user cancels.
#pragma once

#include <cstdint>
#include <map>

#include "batch/model/batch_queue.h"
#include "batch/model/job_output.h"
#include "batch/model/job_runner.h"

namespace batch {

class BatchScheduler {
 public:
  BatchScheduler(BatchQueue& queue, JobRunner& runner) : queue_(queue), runner_(runner) {}

  // One round: fills the free slots, then waits up to `timeoutMilliseconds`
  // for the running jobs to say something.
  void step(int timeoutMilliseconds);
  // Rounds until the queue is idle (or paused with nothing running).
  void runUntilIdle();

  // Cancels a waiting job, or ends a running one.
  bool cancel(std::uint64_t job);

 private:
  void startWaitingJobs();

  BatchQueue& queue_;
  JobRunner& runner_;
  std::map<std::uint64_t, JobOutput> outputs_;
};

}  // namespace batch
