// The GNU parallel runner over ssh on this machine: two sshd of the test's
// own on loopback ports (host keys and a login key made here, nothing of the
// system's ssh configuration used), two "hosts" naming them, and files
// travelling with each job. The outputs must equal the same jobs run one by
// one, also when one host's sshd is stopped in the middle of the queue.
#include "batch/model/parallel_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/model/batch_queue.h"
#include "batch/model/batch_scheduler.h"
#include "tests/support/loopback_ssh_hosts.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace batch {
namespace {

using zet::testing::readFile;
using zet::testing::runTool;
using zet::testing::LoopbackSshHosts;
using zet::testing::TempDir;
using zet::testing::writeFile;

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
    if (const std::string missing = LoopbackSshHosts::missingProgram(); !missing.empty()) {
      GTEST_SKIP() << missing << " is not installed (scripts/install-deps.sh installs it)";
    }
    std::string error;
    ASSERT_TRUE(hosts_.start(ssh_.path().string(), {"hostA", "hostB"}, error)) << error;
    makeClip();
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
  LoopbackSshHosts hosts_;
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
  hosts_.stop(1);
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
