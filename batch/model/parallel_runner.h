// The runner of other machines: each job is one run of GNU parallel on one
// login of BatchHosts, over ssh (the ssh command is parallel's own choice:
// PARALLEL_SSH or --ssh in its profile). The tools are found in
// BatchRemoteBin there; with folders not shared, the files the job reads go
// along (--transferfile), its output comes back (--return) and the remote
// work folder, a fresh one per job, is removed (--cleanup).
//
// Why one parallel per job, with the host chosen here: the queue starts,
// cancels and reorders jobs one at a time, and one parallel for the whole
// queue could neither end one of its jobs nor tell which host a job went to
// before it ended. So this runner keeps the job count of each host itself,
// and reads a job's exit status from parallel's --joblog (parallel's own
// exit status counts failed jobs). Parallel's --retries would try a job
// again on the same single login, and with several logins would also rerun
// a job that failed on its own input on every host; instead a job whose
// ssh failed (status 255: the host dropped out) starts again on another
// host, and that host takes no jobs for a while. A job that fails by
// itself keeps its status and output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/model/batch_settings.h"
#include "batch/model/job_runner.h"
#include "platform/child_process.h"

namespace batch {

// The GNU parallel command line that runs `command` of `job` on `login`
// once, writing its job log to `jobLog`. `localBin` is the tools' folder
// here, used for the login ":".
std::vector<std::string> parallelArguments(const BatchJob& job, const BatchCommand& command,
                                           const std::string& login, const BatchSettings& settings,
                                           const std::string& localBin, const std::string& jobLog);

// The exit status of the one job of a --joblog file, when it holds one.
std::optional<int> jobLogExitStatus(const std::string& jobLogText);

class ParallelRunner final : public JobRunner {
 public:
  // `programFolder` (ending with '/') holds the toolkit's programs here;
  // `logFolder` takes the job logs.
  ParallelRunner(BatchSettings settings, std::string programFolder, std::string logFolder);

  std::size_t freeSlots() const override;
  bool start(const BatchJob& job, const BatchCommand& command, std::string& host, std::string& error) override;
  std::vector<RunnerReport> poll(int timeoutMilliseconds) override;
  void cancel(std::uint64_t job) override;

 private:
  struct Host {
    BatchHost settings;
    unsigned running = 0;
    std::uint32_t restingSince = 0;  // when it dropped out
    bool resting = false;
  };
  struct Running {
    BatchJob job;
    BatchCommand command;
    std::size_t host = 0;
    std::unique_ptr<platform::ChildProcess> process;  // none while it waits to start again
    std::vector<std::size_t> droppedHosts;            // where it was lost
    bool killed = false;
  };

  std::optional<std::size_t> freeHost(const std::vector<std::size_t>& avoid);
  bool launch(Running& running, std::size_t host, std::string& error);
  std::string jobLogOf(std::uint64_t job) const;
  std::vector<RunnerReport> collect();

  BatchSettings settings_;
  std::string programFolder_;
  std::string logFolder_;
  std::string logTag_;  // this runner's, in its job logs' names
  std::vector<Host> hosts_;
  std::map<std::uint64_t, Running> running_;
};

}  // namespace batch
