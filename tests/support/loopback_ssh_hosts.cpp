/*
 * Sets up ssh hosts on this machine for tests. It generates a host key and a login key with
 * ssh-keygen and writes an sshd_config. It then starts one sshd per name on a loopback port found
 * free, and writes an ssh_config that maps each name to its port. PARALLEL_SSH and PARALLEL_HOME
 * are exported, and start returns only once a login to every host has succeeded. sshd_ keeps one
 * entry per name in the order given, so the index passed to stop is the name's position. stop and
 * the destructor kill each sshd's connection processes, found through /proc, before releasing that
 * sshd.
 */
#include "tests/support/loopback_ssh_hosts.h"

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/temp_dir.h"

namespace zet::testing {
namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";

// True when the shell's command -v finds the program; std::system returns 0 only for a zero exit
// status.
bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Input comes from /dev/null and both outputs are discarded, so only the exit status counts and
// nothing can wait for a keyboard.
bool succeeds(const std::string& command) {
  return std::system((command + " </dev/null >/dev/null 2>&1").c_str()) == 0;
}

// A port nobody listens on now; the sshd takes it a moment later.
int freeLoopbackPort() {
  // Binding to port 0 lets the kernel choose an unused port, which getsockname reads back. If
  // either call fails, port stays 0, and start treats 0 as a failed sshd.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(socket);
  return port;
}

// The processes `parent` started: an sshd's connections, which leave its
// process group.
std::vector<pid_t> childrenOf(std::int64_t parent) {
  std::vector<pid_t> children;
  // Only entries whose names are all digits are processes; every other entry under /proc is
  // skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readFile(entry.path().string() + "/stat");
    // pid (command) state ppid ...: the command may hold blanks.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // For "812 (sshd: ann) S 700 ...", close + 2 is the state letter and the next blank comes just
    // before the parent's pid, so atoll reads 700.
    if (std::atoll(stat.c_str() + stat.find(' ', close + 2) + 1) == parent) children.push_back(std::stoi(name));
  }
  return children;
}

bool loginWithin(const std::string& ssh, const std::string& host, std::chrono::seconds limit) {
  const auto start = std::chrono::steady_clock::now();
  // Each try is a full login that runs true, repeated every 50 ms until it works or more than
  // limit has passed since the first try.
  while (!succeeds(ssh + " " + host + " true")) {
    if (std::chrono::steady_clock::now() - start > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace

std::string LoopbackSshHosts::missingProgram() {
  // Only the first missing program is reported, in this order; sshd is looked for at its fixed
  // path rather than on PATH.
  for (const char* program : {"parallel", "rsync", "ssh", "ssh-keygen"}) {
    if (!onPath(program)) return program;
  }
  return std::filesystem::exists(kSshd) ? "" : kSshd;
}

bool LoopbackSshHosts::start(const std::string& folder, const std::vector<std::string>& names, std::string& error) {
  // sshd run by root wants its privilege separation folder, which the
  // package's service makes at its start; no service is started here.
  if (geteuid() == 0) {
    std::error_code ignored;  // another test may make it at the same moment
    std::filesystem::create_directories("/run/sshd", ignored);
  }
  const std::string keys = folder + "/keys";
  std::filesystem::create_directories(keys);
  // Both keys have an empty passphrase, so the BatchMode logins below never need a prompt.
  if (!succeeds("ssh-keygen -q -t ed25519 -N '' -f " + keys + "/host") ||
      !succeeds("ssh-keygen -q -t ed25519 -N '' -f " + keys + "/login")) {
    error = "ssh-keygen failed";
    return false;
  }
  // The only authorized key is the login key made here.
  std::filesystem::copy_file(keys + "/login.pub", keys + "/authorized_keys");
  const std::string sshdConfig = folder + "/sshd_config";
  // StrictModes no makes sshd accept key files in the caller's folder whatever their permissions;
  // prohibit-password still lets a run as root log in with the key.
  writeFile(sshdConfig, "ListenAddress 127.0.0.1\nHostKey " + keys + "/host\n" + "AuthorizedKeysFile " + keys +
                            "/authorized_keys\n" + "StrictModes no\nUsePAM no\nPasswordAuthentication no\n" +
                            "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n");
  const passwd* user = getpwuid(geteuid());
  if (!user) {
    error = "no user name";
    return false;
  }
  // A socket's path is short (108 bytes), shorter than the caller's folder
  // may be; the ports in the hash keep callers apart.
  const std::string controlPath = (std::filesystem::temp_directory_path() / "zet-ssh-%C").string();
  std::string config;
  for (const std::string& host : names) {
    const int port = freeLoopbackPort();
    platform::ChildOptions options;
    options.arguments = {kSshd, "-D", "-e", "-f", sshdConfig, "-p", std::to_string(port),
                         "-o", "PidFile=" + folder + "/sshd-" + std::to_string(port) + ".pid"};
    // The entry is pushed before it is checked, so even after a failure the indices of sshd_ match
    // the positions in names; a null entry is what stop skips.
    sshd_.push_back(port ? platform::ChildProcess::start(options, error) : nullptr);
    if (!sshd_.back()) {
      // error may already hold the reason ChildProcess gave; it is appended only when non-empty.
      error = "cannot start sshd for " + host + (error.empty() ? "" : ": " + error);
      return false;
    }
    config += "Host " + host + "\n  HostName 127.0.0.1\n  Port " + std::to_string(port) + "\n";
  }
  // These options apply to every name: the effective user, only the key made here, and host keys
  // that are neither checked nor recorded, since they are new on each run.
  config += "Host *\n  User " + std::string(user->pw_name) + "\n  IdentityFile " + keys +
            "/login\n  IdentitiesOnly yes\n  StrictHostKeyChecking no\n  UserKnownHostsFile /dev/null\n" +
            "  LogLevel ERROR\n  BatchMode yes\n  ConnectTimeout 5\n" +
            // One connection per host carries the jobs' logins, transfers
            // and returns, as for real hosts.
            "  ControlMaster auto\n  ControlPath " + controlPath + "\n  ControlPersist 30\n";
  writeFile(folder + "/ssh_config", config);
  const std::string ssh = "ssh -F " + folder + "/ssh_config";
  // Both variables are overwritten in this process's environment and never restored, so every
  // later GNU parallel run uses these hosts.
  setenv("PARALLEL_SSH", ssh.c_str(), 1);
  std::filesystem::create_directories(folder + "/parallel-home");
  setenv("PARALLEL_HOME", (folder + "/parallel-home").c_str(), 1);
  // Logins are tried only after every sshd has started; on a failure the sshd already started keep
  // running until stop or the destructor.
  for (const std::string& host : names) {
    if (!loginWithin(ssh, host, std::chrono::seconds(10))) {
      error = "cannot log in to " + host + " over ssh";
      return false;
    }
  }
  return true;
}

void LoopbackSshHosts::stop(std::size_t host) {
  // at() throws std::out_of_range for an index past the entries pushed; after reset the entry is
  // null, so a second stop does nothing.
  std::unique_ptr<platform::ChildProcess>& sshd = sshd_.at(host);
  if (!sshd) return;
  // The connections are killed with SIGKILL before the sshd is released, so sessions already open
  // on that host end with it.
  for (const pid_t connection : childrenOf(sshd->id())) kill(connection, SIGKILL);
  sshd.reset();
}

LoopbackSshHosts::~LoopbackSshHosts() {
  for (std::size_t host = 0; host < sshd_.size(); ++host) stop(host);
}

}  // namespace zet::testing
