// The terminal form of the status window and the dialog frame, watched from
// outside: the scenario program (status_scenario_main.cpp) runs with its
// input from /dev/null, or on a pseudo-terminal where the test types the
// answers and Ctrl-C.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace {

using zet::testing::runTool;
using zet::testing::TempDir;

// Each test runs the scenario program as a child. Setting ZET_NO_GUI before it starts lets the
// child inherit it.
class StatusTerminal : public ::testing::Test {
 protected:
  // Never a window, whatever display the test runs under.
  void SetUp() override { setenv("ZET_NO_GUI", "1", 1); }
  TempDir dir_;
};

TEST_F(StatusTerminal, APipeGetsTheFirstAndLastTextThenTheFinalReport) {
  const auto run = runTool(STATUS_SCENARIO_PATH, "progress", dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  // Of 50 quick updates a pipe gets only the first and the last. The final report follows with a
  // plain newline before the indented text.
  EXPECT_EQ(run.err, "Frame 1\nFrame 50\nCompressing - clip.mvr\n  Frame 50\n");
}

TEST_F(StatusTerminal, QuestionsWithoutATerminalGetTheDefaultButton) {
  const auto run = runTool(STATUS_SCENARIO_PATH, "dialog-styles", dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  // With no terminal each question takes its default button; the prompt shows the default in
  // capitals, then the chosen word. A style-0 message has only Ok, is printed as a note and
  // returns 0.
  EXPECT_EQ(run.out, "ask 0 -> 0\nask 33 -> 1\nask 34 -> 2\nmessage 0 -> 0\nmessage 34 -> 2\n");
  EXPECT_EQ(run.err,
            "Replace it? [y/N] no\n"
            "Replace it? [Y/n/c] yes\n"
            "Replace it? [y/n/C] cancel\n"
            "note: Finished.\n"
            "Finished. [o/C] cancel\n");
}

TEST_F(StatusTerminal, CancelWithoutATerminalIsAlwaysNo) {
  const auto run = runTool(STATUS_SCENARIO_PATH, "cancel-questions", dir_);
  ASSERT_EQ(run.status, 0) << run.err;
  // Every press is answered No, so the cancel callback never runs.
  EXPECT_EQ(run.out, "press 0 -> 0\npress 1 -> 0\npress 2 -> 0\ncallbacks 0\n");
  EXPECT_NE(run.err.find("Compressing: Do you want to cancel? [y/N] no\n"), std::string::npos) << run.err;
}

TEST_F(StatusTerminal, CtrlCWithoutATerminalCancelsWithoutAsking) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  // The child reads /dev/null and writes both outputs into one pipe, so the text arrives in the
  // order it was written.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    execl(STATUS_SCENARIO_PATH, STATUS_SCENARIO_PATH, "until-interrupted", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Closing the parent's write end lets read return 0 once the child exits; otherwise the final
  // reading loop would block.
  close(output[1]);
  std::string seen;
  char buffer[256];
  // SIGINT is sent only after "ready". main sets SIGINT to its default action, which ends the
  // process, so an earlier signal could end the child.
  while (seen.find("ready\n") == std::string::npos) {
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    ASSERT_GT(got, 0) << seen;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  kill(child, SIGINT);
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(got));
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << seen;
  EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
  EXPECT_NE(seen.find("callbacks 1\n"), std::string::npos) << seen;
  // Without a terminal the signal cancels at once: the callback runs and no prompt appears.
  EXPECT_EQ(seen.find("[y/N]"), std::string::npos) << seen;
}

// The scenario program on a pseudo-terminal: the test reads what it shows
// and types as a user would.
class PseudoTerminalRun {
 public:
  // forkpty makes a new pseudo-terminal the child's controlling terminal and gives the test the
  // master side. On failure child_ is -1 and started() is false; a failed exec exits with 127.
  explicit PseudoTerminalRun(const char* scenario) {
    child_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      execl(STATUS_SCENARIO_PATH, STATUS_SCENARIO_PATH, scenario, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // A child not yet reaped is killed and reaped, so a failed assertion never leaves the scenario
  // running.
  ~PseudoTerminalRun() {
    if (child_ > 0 && !waited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PseudoTerminalRun(const PseudoTerminalRun&) = delete;
  PseudoTerminalRun& operator=(const PseudoTerminalRun&) = delete;

  bool started() const { return child_ > 0 && master_ >= 0; }

  // Reads until `text` has appeared since the last expectation; false after
  // ten seconds without it.
  bool expect(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      // Searching from consumed_ means a repeated text, such as the same prompt twice, needs a new
      // occurrence.
      const std::size_t found = seen_.find(text, consumed_);
      if (found != std::string::npos) {
        consumed_ = found + text.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd waiting{master_, POLLIN, 0};
      // Waits only for the time left, so one call never takes more than ten seconds.
      if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[256];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      // End or error on the master side means no more output will come.
      if (got <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // Bytes written to the master arrive as typed keys. "\x03" is Ctrl-C, which the terminal turns
  // into SIGINT for the child.
  void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // Returns -1 when the child did not exit normally. waited_ stops the destructor from signalling
  // a process already reaped.
  int exitStatus() {
    int status = 0;
    waitpid(child_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& seen() const { return seen_; }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  bool waited_ = false;
  std::string seen_;
  // Index in seen_ just after the last matched text.
  std::size_t consumed_ = 0;
};

TEST_F(StatusTerminal, TypedAnswersAnyCaseEnterForTheDefaultAndAskAgainOnAnythingElse) {
  PseudoTerminalRun run("cancel-questions");
  ASSERT_TRUE(run.started());
  const std::string prompt = "Compressing: Do you want to cancel? [y/N] ";
  ASSERT_TRUE(run.expect(prompt)) << run.seen();
  // Enter takes the default, No.
  run.type("\n");  // Enter: No
  ASSERT_TRUE(run.expect("press 0 -> 0")) << run.seen();
  ASSERT_TRUE(run.expect(prompt)) << run.seen();
  // An answer that is neither yes nor no brings the question again.
  run.type("maybe\n");
  ASSERT_TRUE(run.expect(prompt)) << run.seen();
  // Answers match whatever their case.
  run.type("YeS\n");
  ASSERT_TRUE(run.expect("press 1 -> 1")) << run.seen();
  // Cancelled: the third press is answered without a question.
  ASSERT_TRUE(run.expect("press 2 -> 1")) << run.seen();
  ASSERT_TRUE(run.expect("callbacks 1")) << run.seen();
  EXPECT_EQ(run.exitStatus(), 0);
}

TEST_F(StatusTerminal, CtrlCAsksAndASecondCtrlCWhileAskingAnswersYes) {
  PseudoTerminalRun run("until-interrupted");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.expect("ready")) << run.seen();
  // Ctrl-C asks the cancel question instead of ending the program.
  run.type("\x03");
  ASSERT_TRUE(run.expect("Do you want to cancel? [y/N] ")) << run.seen();
  run.type("n\n");
  // Answered No: the work goes on until the next Ctrl-C. (A Ctrl-C typed
  // before the answer was read would flush it from the terminal.)
  ASSERT_TRUE(run.expect("Do you want to cancel? No.")) << run.seen();
  run.type("\x03");
  ASSERT_TRUE(run.expect("Do you want to cancel? [y/N] ")) << run.seen();
  // A second Ctrl-C while the question waits counts as Yes.
  run.type("\x03");
  ASSERT_TRUE(run.expect("yes")) << run.seen();
  ASSERT_TRUE(run.expect("callbacks 1")) << run.seen();
  EXPECT_EQ(run.exitStatus(), 0);
}

// Without windows the work function gets the argument and a null dialog. Ctrl-C reaches the
// command handler as control 2, and after exactly one such call the work returns 7, which
// ZetDialogInit returns.
TEST_F(StatusTerminal, DialogFrameWithoutWindowsRunsTheWorkAndTurnsCtrlCIntoControl2) {
  PseudoTerminalRun run("dialog-frame");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.expect("work arg no-dialog")) << run.seen();
  run.type("\x03");
  ASSERT_TRUE(run.expect("result 7")) << run.seen();
  EXPECT_EQ(run.exitStatus(), 0);
}

}  // namespace
