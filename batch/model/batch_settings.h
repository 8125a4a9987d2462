// Where the editor runs its jobs, from the "Zet Video Tools" section of
// win.ini: BatchRunner (local, parallel or slurm), BatchHosts (logins in
// GNU parallel's --sshlogin form with a job count in front, "4/render1,
// 2/render2,:" where ":" is this machine), BatchRemoteBin (the tools' folder
// on the hosts) and BatchSharedFolders (1: the hosts see the job folders at
// the same paths; 0: files travel with each job).
#pragma once

#include <string>
#include <vector>

namespace batch {

enum class RunnerKind { Local, Parallel, Slurm };

struct BatchHost {
  std::string login;   // as GNU parallel takes it; ":" is this machine
  unsigned slots = 1;  // jobs at once on it
};

struct BatchSettings {
  RunnerKind runner = RunnerKind::Local;
  std::vector<BatchHost> hosts;
  std::string remoteBin;  // ends with '/'
  bool sharedFolders = false;
};

// The hosts of a BatchHosts value; a login without "N/" in front takes one
// job at a time, since its processors are not known here.
std::vector<BatchHost> readBatchHosts(const std::string& text);

// The settings of `iniFile`; the tools' folder on the hosts defaults to
// `programFolder` (ending with '/'), the folder they have here.
BatchSettings readBatchSettings(const std::string& iniFile, const std::string& programFolder);

}  // namespace batch
