// The status wiring of the front-end programs, in its terminal form with
// standard input from /dev/null, as when the front end or a script starts
// a tool without a display.
#include "tools/common/status_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

using zet::testing::TempDir;
using zet::tool::StatusSession;

class StatusSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZET_NO_GUI", "1", 1);
    // Nobody can answer: questions take their default button.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
  }
  TempDir dir_;
};

TEST_F(StatusSessionTest, InputErrorsAreCountedAndProgressGoesOnUntilCancelled) {
  StatusSession session("Movra Compressor", dir_.file("out.mvr"), std::nullopt);
  EXPECT_EQ(StatusSession::inputReport("Reading frame 1", 0), 0);
  EXPECT_EQ(StatusSession::inputReport("Error opening: x.png", 2), 0);
  // An encoder thread's error is counted at once and shown by the window's thread.
  std::thread([&] { session.error("worker failed"); }).join();
  EXPECT_EQ(session.errors(), 2u);
  EXPECT_FALSE(session.progress("Frame 2 of 3"));

  std::raise(SIGINT);  // Ctrl-C presses Cancel; without a terminal nothing is asked
  EXPECT_TRUE(session.cancelled());
  EXPECT_EQ(StatusSession::inputReport("Reading frame 3", 0), 1);
  std::thread([&] { EXPECT_TRUE(session.progress("from a worker")); }).join();
  session.close("Cancelled.");
  // After the close the callbacks report to nobody.
  EXPECT_EQ(StatusSession::inputReport("late", 2), 0);
  EXPECT_EQ(session.errors(), 2u);
}

TEST_F(StatusSessionTest, AnExistingOutputIsReplacedOnlyWithTheOverwriteSwitch) {
  const std::string existing = dir_.file("old.mvr");
  zet::testing::writeFile(existing, "kept");
  StatusSession session("Movra Compressor", existing, std::nullopt);
  EXPECT_TRUE(session.mayWrite(dir_.file("new.mvr"), false));
  EXPECT_FALSE(session.mayWrite(existing, false));  // the question's default is No
  EXPECT_TRUE(session.mayWrite(existing, true));
  EXPECT_FALSE(session.cancelled());
}

}  // namespace
