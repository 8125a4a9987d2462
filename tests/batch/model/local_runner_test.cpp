// The local runner under the scheduler, on stand-in programs: a job that
// says how far it is and then runs until it is ended, and one that fails
// with an error line. Pause, cancel and retry as the user gives them.
#include "batch/model/local_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "batch/model/batch_queue.h"
#include "batch/model/batch_scheduler.h"
#include "tests/support/temp_dir.h"

namespace batch {
namespace {

using Clock = std::chrono::steady_clock;

class LocalRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Like the tools, it writes its output under a temporary name first.
    addProgram("movra", "echo \"$PWD $ZET_NO_GUI\"; : > \"$2.tmp\"; echo 'Compressing frame 1 of 2'; exec sleep 30");
    // The converter writes one line to stdout and one to stderr, then exits with 4.
    addProgram("movraconv", "echo 'Converter - '\"$2\"; echo \"error: cannot read $1\" >&2; exit 4");
    queue_.addText("cd " + dir_.path().string());
  }

  void addProgram(const std::string& name, const std::string& body) {
    const std::string path = dir_.file(name);
    zet::testing::writeFile(path, "#!/bin/sh\n" + body + "\n");
    // The scripts must be executable for the runner to start them.
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }

  // Steps the scheduler until `done` holds, for at most ten seconds.
  bool stepUntil(const std::function<bool()>& done) {
    const Clock::time_point start = Clock::now();
    while (!done()) {
      // Gives up after ten seconds instead of hanging the suite.
      if (Clock::now() - start > std::chrono::seconds(10)) return false;
      scheduler_.step(20);
    }
    return true;
  }

  JobState stateOf(std::size_t index) const { return queue_.jobs()[index].state; }

  zet::testing::TempDir dir_;
  BatchQueue queue_;
  // The runner looks for programs in the temporary folder, hence the trailing slash; it has two
  // slots with one thread per job, so both jobs can run at once.
  LocalRunner runner_{dir_.path().string() + "/", {2, 1}};
  // Declared after `queue_` and `runner_` so that both exist when it is built.
  BatchScheduler scheduler_{queue_, runner_};
};

TEST_F(LocalRunnerTest, PausedQueueStartsNothingThenJobsRunFailAndAreCancelled) {
  queue_.setPaused(true);
  ASSERT_FALSE(queue_.addText("Movra long.avi long.mvr"));
  ASSERT_FALSE(queue_.addText("MovraConv in.mvr out.avi"));
  scheduler_.step(50);
  EXPECT_EQ(stateOf(0), JobState::Waiting);
  EXPECT_EQ(stateOf(1), JobState::Waiting);

  queue_.setPaused(false);
  ASSERT_TRUE(stepUntil([&] { return stateOf(1) == JobState::Failed && queue_.jobs()[0].progress; }));
  const BatchJob& running = queue_.jobs()[0];
  EXPECT_EQ(running.state, JobState::Running);
  EXPECT_EQ(running.host, "local");
  // "frame 1 of 2" gives 0.5.
  EXPECT_DOUBLE_EQ(*running.progress, 0.5);
  // The first line shows the job ran in the cd folder with ZET_NO_GUI set to 1.
  EXPECT_EQ(running.outputTail.front(), dir_.path().string() + " 1");
  const BatchJob& failed = queue_.jobs()[1];
  EXPECT_EQ(failed.exitStatus, 4);
  // Both stdout and stderr end up in the kept tail, in the order written.
  EXPECT_EQ(failed.outputTail, (std::vector<std::string>{"Converter - out.avi", "error: cannot read in.mvr"}));

  // Pausing holds back new jobs, never the running one.
  queue_.setPaused(true);
  EXPECT_TRUE(queue_.retry(failed.id));
  scheduler_.step(50);
  EXPECT_EQ(stateOf(0), JobState::Running);
  EXPECT_EQ(stateOf(1), JobState::Waiting);

  const Clock::time_point cancelled = Clock::now();
  EXPECT_TRUE(scheduler_.cancel(running.id));
  ASSERT_TRUE(stepUntil([&] { return stateOf(0) == JobState::Cancelled; }));
  // The cancel kills the 30 s sleep within five seconds, and the half-written "long.mvr.tmp" is
  // removed.
  EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(5));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("long.mvr.tmp")));

  queue_.setPaused(false);
  ASSERT_TRUE(stepUntil([&] { return queue_.idle(); }));
  // The retried job fails again because its script still exits with 4.
  EXPECT_EQ(stateOf(1), JobState::Failed);
}

TEST_F(LocalRunnerTest, AJobThatCannotStartFailsWithTheReason) {
  LocalRunner nowhere("/no/such/folder/", {1, 1});
  BatchScheduler scheduler(queue_, nowhere);
  ASSERT_FALSE(queue_.addText("Movra a.avi a.mvr"));
  scheduler.step(10);
  EXPECT_EQ(stateOf(0), JobState::Failed);
  // A program that cannot be started fails with status 127, and its tail names the path that was
  // tried.
  EXPECT_EQ(queue_.jobs()[0].exitStatus, 127);
  ASSERT_EQ(queue_.jobs()[0].outputTail.size(), 1u);
  EXPECT_NE(queue_.jobs()[0].outputTail[0].find("/no/such/folder/movra"), std::string::npos);
}

TEST(LocalSlots, DefaultsFromTheProcessorsAndTheThreadsPerJob) {
  struct Case {
    LocalSlots wanted;
    unsigned processors;
    unsigned slots, threads;
  };
  const Case cases[] = {
      {{0, 1}, 8, 8, 1}, {{0, 3}, 8, 2, 3}, {{0, 16}, 8, 1, 16}, {{3, 0}, 8, 3, 1}, {{0, 1}, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const LocalSlots slots = localSlotsFor(c.wanted, c.processors);
    EXPECT_EQ(slots.slots, c.slots);
    EXPECT_EQ(slots.threadsPerJob, c.threads);
  }
}

}  // namespace
}  // namespace batch
