// Children with captured output: both streams in one pipe, the folder, the
// environment, the processor cap, the exit status, and a kill that ends the
// child's whole process group.
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/cpu.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Runs the child to its end; its exit status and output.
std::pair<int, std::string> finish(ChildProcess& child) {
  // Output is gathered on every poll, not only at the end, so text the child wrote before exiting
  // is kept. 5000 polls of 2 ms give the child about ten seconds.
  std::string output;
  for (int wait = 0; wait < 5000; ++wait) {
    const auto status = child.exitStatus();
    output += child.takeOutput();
    // The status is read before the output is taken, so the round that sees the end also takes
    // what the child wrote before it.
    if (status) return {*status, output};
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ADD_FAILURE() << "the child did not end";
  return {-1, output};
}

// Runs the script through /bin/sh -c and replaces any arguments in the given options. On a start
// failure the test fails with the reason, and the null pointer is returned.
std::unique_ptr<ChildProcess> shell(const std::string& script, ChildOptions options = {}) {
  options.arguments = {"/bin/sh", "-c", script};
  std::string error;
  auto child = ChildProcess::start(options, error);
  EXPECT_TRUE(child) << error;
  return child;
}

TEST(ChildProcess, CapturesBothStreamsInTheFolderWithTheEnvironmentSet) {
  zet::testing::TempDir dir;
  ChildOptions options;
  options.workingFolder = dir.path().string();
  options.environment = {{"ZET_NO_GUI", "1"}, {"HOME", "/nowhere"}};
  // The child's read gets no input, so the line prints as [], and exit code 3 must come back as
  // the status.
  auto child = shell("echo \"$PWD $ZET_NO_GUI $HOME\"; echo oops >&2; read line; echo \"[$line]\"; exit 3", options);
  ASSERT_TRUE(child);
  const auto [status, output] = finish(*child);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(output, dir.path().string() + " 1 /nowhere\noops\n[]\n");
}

TEST(ChildProcess, CapsTheProcessorsTheChildMayUse) {
  if (processorCount() < 2) GTEST_SKIP() << "one processor: nothing to cap";
  ChildOptions options;
  options.processorCount = 1;
  // Pinned to processor 1 alone, so nproc in the child prints 1.
  options.firstProcessor = 1;
  auto child = shell("nproc", options);
  ASSERT_TRUE(child);
  EXPECT_EQ(finish(*child).second, "1\n");
}

TEST(ChildProcess, KillEndsTheWholeGroupAndReportsTheSignal) {
  zet::testing::TempDir dir;
  const std::string marker = dir.file("grandchild-lived");
  // The grandchild would write the marker a second after the kill.
  auto child = shell("(sleep 1; touch '" + marker + "') & echo started; wait");
  ASSERT_TRUE(child);
  // Waits up to about two seconds for "started", which shows the background grandchild was
  // launched before the kill.
  for (int wait = 0; wait < 2000 && child->takeOutput().empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  child->kill();
  // A killed child reports 128 plus the signal number, as a shell does: 137 for SIGKILL.
  EXPECT_EQ(finish(*child).first, 128 + SIGKILL);
  // 1.3 s is past the grandchild's one-second sleep, so a surviving grandchild would have made the
  // marker by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ChildProcess, AMissingProgramOrFolderIsAStartFailureWithTheReason) {
  std::string error;
  ChildOptions options;
  options.arguments = {"/no/such/program"};
  EXPECT_FALSE(ChildProcess::start(options, error));
  // Each failure must name the missing path in its reason: first the program, then the folder from
  // the second start.
  EXPECT_NE(error.find("/no/such/program"), std::string::npos) << error;
  options.arguments = {"/bin/true"};
  options.workingFolder = "/no/such/folder";
  EXPECT_FALSE(ChildProcess::start(options, error));
  EXPECT_NE(error.find("/no/such/folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
