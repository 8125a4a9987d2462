/*
 * Runs jobs as child processes on this machine, each pinned to its slot's block of processors.
 * running_ maps a job's id to its slot, its process and its output file; collect reports output
 * and ends, and frees the slot of each job that has ended.
 */
#include "batch/model/local_runner.h"

#include <algorithm>

#include "batch/model/report_polling.h"
#include "platform/file.h"

namespace batch {

LocalSlots localSlotsFor(LocalSlots wanted, unsigned processors) {
  LocalSlots slots = wanted;
  slots.threadsPerJob = std::max(1u, slots.threadsPerJob);
  // Example: 8 processors and 2 threads per job give 4 slots; 0 processors count as 1, and 3
  // threads on 2 processors still give 1 slot.
  if (slots.slots == 0) slots.slots = std::max(1u, std::max(1u, processors) / slots.threadsPerJob);
  return slots;
}

LocalRunner::LocalRunner(std::string programFolder, LocalSlots slots)
    : programFolder_(std::move(programFolder)), slots_(slots) {}

std::size_t LocalRunner::freeSlots() const { return slots_.slots - running_.size(); }

bool LocalRunner::start(const BatchJob& job, const BatchCommand& command, std::string& host, std::string& error) {
  // The lowest slot number that no running job holds, so processor blocks are reused as jobs end.
  unsigned slot = 0;
  while (std::any_of(running_.begin(), running_.end(), [slot](const auto& entry) { return entry.second.slot == slot; })) {
    ++slot;
  }
  platform::ChildOptions options;
  options.arguments.push_back(programFolder_ + command.program);
  options.arguments.insert(options.arguments.end(), command.arguments.begin(), command.arguments.end());
  options.workingFolder = job.folder;
  options.environment = {{"ZET_NO_GUI", "1"}};
  // Slot 2 with 2 threads per job runs on processors 4 and 5.
  options.firstProcessor = slot * slots_.threadsPerJob;
  options.processorCount = slots_.threadsPerJob;
  auto process = platform::ChildProcess::start(options, error);
  if (!process) return false;
  running_[job.id] = {slot, std::move(process), command.output};
  host = "local";
  return true;
}

std::vector<RunnerReport> LocalRunner::collect() {
  std::vector<RunnerReport> reports;
  for (auto entry = running_.begin(); entry != running_.end();) {
    platform::ChildProcess& process = *entry->second.process;
    // The status first: output written before the end is all in the pipe
    // by then, and taken below.
    const std::optional<int> status = process.exitStatus();
    RunnerReport report{entry->first, process.takeOutput(), status.has_value(), status.value_or(0), {}};
    if (!report.output.empty() || report.ended) reports.push_back(std::move(report));
    // The temporary output is removed only for a job that this runner killed, and only once its
    // process has ended.
    if (status && entry->second.killed && entry->second.output) {
      platform::deleteFile((*entry->second.output + ".tmp").c_str());
    }
    entry = status ? running_.erase(entry) : std::next(entry);
  }
  return reports;
}

std::vector<RunnerReport> LocalRunner::poll(int timeoutMilliseconds) {
  return pollReports(timeoutMilliseconds, [this] { return collect(); });
}

void LocalRunner::cancel(std::uint64_t job) {
  if (const auto found = running_.find(job); found != running_.end()) {
    // The mark tells collect to remove the job's temporary output once its end is seen.
    found->second.killed = true;
    found->second.process->kill();
  }
}

}  // namespace batch
