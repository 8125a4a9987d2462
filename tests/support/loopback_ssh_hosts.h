// Two or more ssh "hosts" on this machine for GNU parallel: sshd of our own
// on loopback ports, with host keys and a login key made in a folder of the
// caller's, and an ssh_config naming each host. Nothing of the system's ssh
// configuration is used or changed. GNU parallel is pointed at that config
// (PARALLEL_SSH) and at a folder of its own (PARALLEL_HOME).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace zet::testing {

class LoopbackSshHosts {
 public:
  // The program that is missing for the hosts (parallel, rsync, ssh,
  // ssh-keygen, sshd), or empty when all are installed.
  static std::string missingProgram();

  // Starts one sshd per name under `folder`; false with the reason in
  // `error` when a key, an sshd or a first login fails.
  bool start(const std::string& folder, const std::vector<std::string>& names, std::string& error);
  // Ends all the sshd and the connections they serve.
  ~LoopbackSshHosts();

  // Stops one host's sshd and its connections, as a machine that drops out.
  void stop(std::size_t host);

 private:
  std::vector<std::unique_ptr<platform::ChildProcess>> sshd_;
};

}  // namespace zet::testing
