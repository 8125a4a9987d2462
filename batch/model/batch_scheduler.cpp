/*
 * Drives a BatchQueue with a JobRunner. Each step fills the runner's free slots with the queue's
 * waiting jobs in order, then relays the runner's reports (output, new hosts and ends) to the
 * queue. Each job's output is gathered in outputs_ from its start until its end is passed on.
 */
#include "batch/model/batch_scheduler.h"

#include <variant>

namespace batch {
namespace {

constexpr int kIdleWaitMilliseconds = 50;

}  // namespace

void BatchScheduler::startWaitingJobs() {
  while (runner_.freeSlots() > 0) {
    const BatchJob* next = queue_.nextToStart();
    if (!next) return;
    const std::uint64_t id = next->id;
    // A command that cannot be read fails the job below, just as a runner that refuses to start it
    // does.
    const auto command = readBatchCommand(next->command, next->folder);
    std::string host;
    std::string error;
    if (const auto* reason = std::get_if<std::string>(&command)) {
      error = *reason;
    } else if (runner_.start(*next, std::get<BatchCommand>(command), host, error)) {
      queue_.markRunning(id, host);
      outputs_[id] = JobOutput();
      continue;
    }
    // A job that cannot start fails like one that failed at once, with the
    // reason as its output; exit status 127 as a shell gives it.
    queue_.markRunning(id, "");
    queue_.finish(id, 127, {error});
  }
}

void BatchScheduler::step(int timeoutMilliseconds) {
  startWaitingJobs();
  for (RunnerReport& report : runner_.poll(timeoutMilliseconds)) {
    // A non-empty host means the runner moved the job, so the queue records where it runs now.
    if (!report.host.empty()) queue_.markRunning(report.job, report.host);
    JobOutput& output = outputs_[report.job];
    output.add(report.output);
    if (report.ended) {
      queue_.finish(report.job, report.exitStatus, output.tail());
      outputs_.erase(report.job);
    } else {
      queue_.reportOutput(report.job, output.progress(), output.progressText(), output.tail());
    }
  }
}

void BatchScheduler::runUntilIdle() {
  while (!queue_.idle()) step(kIdleWaitMilliseconds);
}

bool BatchScheduler::cancel(std::uint64_t job) {
  const BatchJob* found = queue_.job(job);
  if (!found) return false;
  // The state is read before the queue cancels the job, since cancelling changes it; only a job
  // that was running needs the runner to end it.
  const bool running = found->state == JobState::Running;
  if (!queue_.cancel(job)) return false;
  if (running) runner_.cancel(job);
  return true;
}

}  // namespace batch
