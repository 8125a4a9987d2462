/*
 * Reads the batch settings from one ini section: the runner kind, the host list parsed from a
 * comma-separated text, the tools' folder on the hosts, and whether the hosts share the job
 * folders.
 */
#include "batch/model/batch_settings.h"

#include <algorithm>
#include <cctype>

#include "batch/model/batch_command.h"
#include "platform/profile.h"

namespace batch {
namespace {

constexpr const char* kSection = "Zet Video Tools";

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<BatchHost> readBatchHosts(const std::string& text) {
  std::vector<BatchHost> hosts;
  std::size_t start = 0;
  // The <= lets the piece after the last comma be read too; empty pieces, as in "a,,b" or a
  // trailing comma, are skipped.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string login = trimmedText(text.substr(start, comma - start));
    start = comma + 1;
    BatchHost host;
    // "N/login"; a slash later on belongs to the login (an ssh command).
    if (const std::size_t slash = login.find('/');
        slash != std::string::npos && slash > 0 && slash <= 6 && login.find_first_not_of("0123456789") == slash) {
      host.slots = static_cast<unsigned>(std::max(1ul, std::stoul(login.substr(0, slash))));
      login = trimmedText(login.substr(slash + 1));
    }
    if (login.empty()) continue;
    host.login = login;
    hosts.push_back(host);
  }
  return hosts;
}

BatchSettings readBatchSettings(const std::string& iniFile, const std::string& programFolder) {
  BatchSettings settings;
  const std::string runner = lowerCase(platform::profileString(iniFile, kSection, "BatchRunner", "local"));
  // Case is ignored, so "Parallel" matches; any other value leaves the local runner.
  if (runner == "parallel") settings.runner = RunnerKind::Parallel;
  if (runner == "slurm") settings.runner = RunnerKind::Slurm;
  settings.hosts = readBatchHosts(platform::profileString(iniFile, kSection, "BatchHosts", ""));
  settings.remoteBin = platform::profileString(iniFile, kSection, "BatchRemoteBin", programFolder);
  // An empty folder stays empty; "/opt/bin" becomes "/opt/bin/", so program names can be appended
  // directly.
  if (!settings.remoteBin.empty() && !settings.remoteBin.ends_with('/')) settings.remoteBin += '/';
  settings.sharedFolders = platform::profileInt(iniFile, kSection, "BatchSharedFolders", 0) != 0;
  return settings;
}

}  // namespace batch
