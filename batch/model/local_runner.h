// The runner of this machine: N jobs at once, each in its folder with the
// tools' windows off (ZET_NO_GUI=1) and its output captured.
//
// The tools size their worker threads by the processors they may run on and
// have no switch to cap them, so the runner caps them: each slot owns
// `threadsPerJob` processors of its own, and a job runs on its slot's. By
// default a job gets one processor and there are as many slots as
// processors, which suits a queue of independent files best.
//
// A cancelled job is killed outright: the tools take an interrupt as the
// user's Cancel, whose question nobody answers here. They write their output
// under its name plus ".tmp" and rename it at the end, so a killed job
// leaves no file under the final name; the runner removes the temporary
// one it leaves.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/model/job_output.h"
#include "batch/model/job_runner.h"
#include "platform/child_process.h"

namespace batch {

struct LocalSlots {
  unsigned slots = 0;          // jobs at once; 0: processors / threadsPerJob
  unsigned threadsPerJob = 1;  // processors each job may use
};

// The slots and threads of `wanted` with its defaults filled in from
// `processors`: at least one slot and one thread.
LocalSlots localSlotsFor(LocalSlots wanted, unsigned processors);

class LocalRunner final : public JobRunner {
 public:
  // `programFolder` (ending with '/') holds the toolkit's programs.
  LocalRunner(std::string programFolder, LocalSlots slots);

  std::size_t freeSlots() const override;
  bool start(const BatchJob& job, const BatchCommand& command, std::string& host, std::string& error) override;
  std::vector<RunnerReport> poll(int timeoutMilliseconds) override;
  void cancel(std::uint64_t job) override;

 private:
  struct Running {
    unsigned slot;
    std::unique_ptr<platform::ChildProcess> process;
    std::optional<std::string> output;
    bool killed = false;
  };

  std::vector<RunnerReport> collect();

  std::string programFolder_;
  LocalSlots slots_;
  std::map<std::uint64_t, Running> running_;
};

}  // namespace batch
