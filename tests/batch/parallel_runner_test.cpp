// The GNU parallel runner over ssh on this machine: two sshd of the test's
// own on loopback ports (host keys and a login key made here, nothing of the
// system's ssh configuration used), two "hosts" naming them, and files
// travelling with each job. The outputs must equal the same jobs run one by
// one, also when one host's sshd is stopped in the middle of the queue.
#include "batch/model/parallel_runner.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/model/batch_queue.h"
#include "batch/model/batch_scheduler.h"
#include "platform/child_process.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace batch {
namespace {

using zet::testing::readFile;
using zet::testing::runTool;
using zet::testing::TempDir;
using zet::testing::writeFile;

constexpr const char* kSshd = "/usr/sbin/sshd";

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A port nobody listens on now; the sshd takes it a moment later.
int freeLoopbackPort() {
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
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readFile(entry.path().string() + "/stat");
    // pid (command) state ppid ...: the command may hold blanks.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    if (std::atoll(stat.c_str() + stat.find(' ', close + 2) + 1) == parent) children.push_back(std::stoi(name));
  }
  return children;
}

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > limit) return false;
  }
  return true;
}

class ParallelRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"parallel", "rsync", "ssh", "ssh-keygen"}) {
      if (!onPath(program)) GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh installs it)";
    }
    if (!std::filesystem::exists(kSshd)) GTEST_SKIP() << kSshd << " is not installed (package openssh-server)";
    // sshd run by root wants its privilege separation folder, which the
    // package's service makes at its start; the test starts no service.
    if (geteuid() == 0) {
      std::error_code ignored;  // another test may make it at the same moment
      std::filesystem::create_directories("/run/sshd", ignored);
    }

    const std::string keys = ssh_.file("keys");
    std::filesystem::create_directory(keys);
    ASSERT_EQ(runTool("ssh-keygen", "-q -t ed25519 -N '' -f " + keys + "/host", ssh_).status, 0);
    ASSERT_EQ(runTool("ssh-keygen", "-q -t ed25519 -N '' -f " + keys + "/login", ssh_).status, 0);
    std::filesystem::copy_file(keys + "/login.pub", keys + "/authorized_keys");
    writeFile(ssh_.file("sshd_config"), "ListenAddress 127.0.0.1\nHostKey " + keys + "/host\n" +
                                            "AuthorizedKeysFile " + keys + "/authorized_keys\n" +
                                            "StrictModes no\nUsePAM no\nPasswordAuthentication no\n" +
                                            "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n");
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    // A socket's path is short (108 bytes), shorter than the test folder may
    // be; the ports in the hash keep the tests apart.
    const std::string controlPath = (std::filesystem::temp_directory_path() / "zet-ssh-%C").string();
    std::string config;
    for (const char* host : {"hostA", "hostB"}) {
      const int port = freeLoopbackPort();
      ASSERT_NE(port, 0);
      ASSERT_TRUE(startSshd(port));
      config += std::string("Host ") + host + "\n  HostName 127.0.0.1\n  Port " + std::to_string(port) + "\n";
    }
    config += "Host *\n  User " + std::string(user->pw_name) + "\n  IdentityFile " + keys +
              "/login\n  IdentitiesOnly yes\n  StrictHostKeyChecking no\n  UserKnownHostsFile /dev/null\n" +
              "  LogLevel ERROR\n  BatchMode yes\n  ConnectTimeout 5\n" +
              // One connection per host carries the jobs' logins, transfers
              // and returns, as the README advises for real hosts.
              "  ControlMaster auto\n  ControlPath " + controlPath + "\n  ControlPersist 30\n";
    writeFile(ssh_.file("ssh_config"), config);
    // GNU parallel's ssh command and its own folder, both the test's.
    setenv("PARALLEL_SSH", ("ssh -F " + ssh_.file("ssh_config")).c_str(), 1);
    std::filesystem::create_directory(ssh_.file("parallel-home"));
    setenv("PARALLEL_HOME", ssh_.file("parallel-home").c_str(), 1);
    for (const char* host : {"hostA", "hostB"}) {
      ASSERT_TRUE(waitFor([&] { return runTool("ssh -F " + ssh_.file("ssh_config"), host + std::string(" true"), ssh_).status == 0; },
                          std::chrono::seconds(10)))
          << "cannot log in to " << host << " over ssh";
    }
    makeClip();
  }

  // The sshd and the connections they serve, whose ends also end the ssh
  // connections the jobs shared.
  void TearDown() override {
    for (std::unique_ptr<platform::ChildProcess>& sshd : sshd_) stopSshd(sshd);
  }

  static void stopSshd(std::unique_ptr<platform::ChildProcess>& sshd) {
    if (!sshd) return;
    for (const pid_t connection : childrenOf(sshd->id())) kill(connection, SIGKILL);
    sshd.reset();
  }

  bool startSshd(int port) {
    platform::ChildOptions options;
    options.arguments = {kSshd, "-D", "-e", "-f", ssh_.file("sshd_config"), "-p", std::to_string(port),
                         "-o", "PidFile=" + ssh_.file("sshd-" + std::to_string(port) + ".pid")};
    std::string error;
    sshd_.push_back(platform::ChildProcess::start(options, error));
    return sshd_.back() != nullptr;
  }

  // The input every job reads: a compressed clip of eight pictures, in the
  // jobs' folder, so that it has to travel to the hosts.
  void makeClip() {
    std::string list;
    for (int frame = 0; frame < 8; ++frame) {
      const std::string name = work_.file("f" + std::to_string(frame) + ".bmp");
      zet::testing::writeBmp(name, 64, 48);
      list += name + "\n";
    }
    writeFile(work_.file("clip.lst"), list);
    ASSERT_EQ(runTool(MOVRA_PATH, "\"" + work_.file("clip.lst") + "\" \"" + together() + "/clip.mvr\"", work_).status, 0);
    std::filesystem::create_directory(alone());
    std::filesystem::copy_file(together() + "/clip.mvr", alone() + "/clip.mvr");
  }

  std::string together() const {
    std::filesystem::create_directories(work_.file("together"));
    return work_.file("together");
  }
  std::string alone() const { return work_.file("alone"); }

  // Compressions and conversions of the clip, by name in the jobs' folder.
  static std::vector<std::string> commands(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      texts.push_back(i % 2 ? "MovraConv clip.mvr c" + n + ".avi" : "Movra clip.mvr m" + n + ".mvr /d" + std::to_string(100000 + 50000 * i));
    }
    return texts;
  }

  // Each output of the queue equals the one its command makes alone.
  void expectOutputsAsAlone(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      const std::string program = text.starts_with("MovraConv") ? MOVRACONV_PATH : MOVRA_PATH;
      ASSERT_EQ(runTool("cd \"" + alone() + "\" && ZET_NO_GUI=1 " + program, text.substr(text.find(' ') + 1), work_).status, 0)
          << text;
      const std::string name = text.substr(text.find(' ', text.find(' ') + 1) + 1);
      const std::string output = name.substr(0, name.find(' '));
      EXPECT_EQ(readFile(together() + "/" + output), readFile(alone() + "/" + output)) << text;
      EXPECT_FALSE(readFile(together() + "/" + output).empty()) << text;
    }
  }

  BatchSettings settings() const {
    BatchSettings settings;
    settings.runner = RunnerKind::Parallel;
    settings.hosts = readBatchHosts("1/hostA,1/hostB");
    settings.remoteBin = std::filesystem::path(MOVRA_PATH).parent_path().string() + "/";
    return settings;
  }

  TempDir ssh_;
  TempDir work_;
  std::vector<std::unique_ptr<platform::ChildProcess>> sshd_;
};

TEST_F(ParallelRunnerTest, JobsTravelToBothHostsAndTheirOutputsEqualTheJobsRunAlone) {
  BatchQueue queue;
  ParallelRunner runner(settings(), settings().remoteBin, ssh_.path().string());
  BatchScheduler scheduler(queue, runner);
  queue.addText("cd " + together());
  const std::vector<std::string> texts = commands(8);
  for (const std::string& text : texts) ASSERT_FALSE(queue.addText(text));
  // A job that fails on a host keeps its status and its own error line.
  ASSERT_FALSE(queue.addText("Movra missing.mvr bad.mvr"));
  ASSERT_TRUE(waitFor([&] { scheduler.step(20); return queue.idle(); }, std::chrono::seconds(120)));

  std::vector<std::string> hosts;
  for (const BatchJob& job : queue.jobs()) {
    if (job.command.starts_with("Movra missing")) {
      EXPECT_EQ(job.state, JobState::Failed);
      EXPECT_EQ(job.exitStatus, 1);
      continue;
    }
    EXPECT_EQ(job.state, JobState::Done) << job.command << ": " << ::testing::PrintToString(job.outputTail);
    hosts.push_back(job.host);
  }
  EXPECT_NE(std::find(hosts.begin(), hosts.end(), "hostA"), hosts.end());
  EXPECT_NE(std::find(hosts.begin(), hosts.end(), "hostB"), hosts.end());
  expectOutputsAsAlone(texts);
}

TEST_F(ParallelRunnerTest, AHostWhoseSshdStopsHasItsJobsRetriedOnTheOther) {
  BatchQueue queue;
  ParallelRunner runner(settings(), settings().remoteBin, ssh_.path().string());
  BatchScheduler scheduler(queue, runner);
  queue.addText("cd " + together());
  const std::vector<std::string> texts = commands(6);
  for (const std::string& text : texts) ASSERT_FALSE(queue.addText(text));

  // hostB's sshd goes while one of its jobs runs there.
  ASSERT_TRUE(waitFor([&] {
    scheduler.step(20);
    return std::any_of(queue.jobs().begin(), queue.jobs().end(),
                       [](const BatchJob& job) { return job.state == JobState::Running && job.host == "hostB"; });
  }, std::chrono::seconds(30)));
  std::uint64_t lost = 0;
  for (const BatchJob& job : queue.jobs()) {
    if (job.state == JobState::Running && job.host == "hostB") lost = job.id;
  }
  stopSshd(sshd_[1]);
  ASSERT_TRUE(waitFor([&] { scheduler.step(20); return queue.idle(); }, std::chrono::seconds(120)));

  for (const BatchJob& job : queue.jobs()) {
    EXPECT_EQ(job.state, JobState::Done) << job.command << ": " << ::testing::PrintToString(job.outputTail);
  }
  EXPECT_EQ(queue.job(lost)->host, "hostA");
  const std::vector<std::string>& tail = queue.job(lost)->outputTail;
  EXPECT_NE(std::find(tail.begin(), tail.end(), "Lost the host hostB; the job starts again on another one."), tail.end())
      << ::testing::PrintToString(tail);
  expectOutputsAsAlone(texts);
}

}  // namespace
}  // namespace batch
