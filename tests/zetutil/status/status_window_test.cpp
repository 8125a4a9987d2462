// The status window's exports in this process, in the terminal form: what
// the owner receives, which window messages belong to, and zetutil's own
// messages taking the window's route.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/scoped_environment.h"
#include "tests/support/local_channel_peer.h"
#include "tests/support/temp_dir.h"
#include "zetutil.h"
#include "zetutil/core/copy_data.h"
#include "zetutil/core/message_presenter.h"

namespace {

// Stands in for the message box display: it records every box zetutil presents and answers each
// one with the preset answer, so tests can check captions, icons, owners and defaults without a
// screen.
class RecordingPresenter final : public zet::MessagePresenter {
 public:
  zet::MessageAnswer present(const zet::MessageBox& box) override {
    boxes.push_back(box);
    return answer;
  }
  std::vector<zet::MessageBox> boxes;
  // Each call to present returns whatever is set at that moment, so a test can change the answer
  // between two questions.
  zet::MessageAnswer answer = zet::MessageAnswer::No;
};

class StatusWindowExports : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZET_NO_GUI", "1", 1);
    // Installed per test, so each test starts with no recorded boxes.
    zet::setMessagePresenter(&presenter_);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so a window a test left open does not carry over
    // into the next test.
    StatusClose(0);
    zet::setMessagePresenter(nullptr);
    // The registered lambda captures a local of the finished test by reference, so it must not
    // outlive that test.
    zet::unregisterCopyDataReceiver(&owner_);
  }

  RecordingPresenter presenter_;
  // Only its address is used: tests pass &owner_ as the owner window and compare StatusGetHWND
  // against it.
  int owner_ = 0;
};

TEST_F(StatusWindowExports, OwnerReceivesTheFinalReportFromTheWindow) {
  struct Received {
    std::uintptr_t sender = 0, dataValue = 0;
    std::string text;
    std::uint32_t bytes = 0;
  } received;
  zet::registerCopyDataReceiver(&owner_, [&](std::uintptr_t sender, std::uintptr_t dataValue, std::uint32_t bytes,
                                             const void* data) -> std::intptr_t {
    received = {sender, dataValue, static_cast<const char*>(data), bytes};
    return 1;
  });
  ZetResources resources{nullptr, nullptr, nullptr};
  // StatusInit hands back the resources pointer it was given.
  EXPECT_EQ(StatusInit(&resources, &owner_, 1), &resources);
  ASSERT_EQ(StatusOpen("MovraConv", "a.avi", nullptr), 1);
  // While one window is open, a second open returns 0.
  EXPECT_EQ(StatusOpen("Second", "", nullptr), 0);
  // Hidden until the first text: messages belong to the owner.
  EXPECT_EQ(StatusGetHWND(), &owner_);
  StatusSet("Frame 3");
  void* window = StatusGetHWND();
  EXPECT_NE(window, &owner_);
  EXPECT_NE(window, nullptr);
  StatusClose(1);

  EXPECT_EQ(received.sender, reinterpret_cast<std::uintptr_t>(window));
  EXPECT_EQ(received.dataValue, 4660u);
  // The report is the title, " - ", the file name, CRLF, two blanks and the last status text.
  EXPECT_EQ(received.text, "MovraConv - a.avi\r\n  Frame 3");
  EXPECT_EQ(received.bytes, received.text.size() + 1);
  EXPECT_EQ(StatusGetHWND(), &owner_);
}

// The front end gives its tools its process id as their owner window and
// listens for it on the local channel.
TEST_F(StatusWindowExports, OwnerInAnotherProgramReceivesTheFinalReport) {
  zet::testing::TempDir runtime;
  platform::testing::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  // The owner handle is a bare number; the peer listens under "window-31337" in the runtime folder
  // set just above.
  void* owner = reinterpret_cast<void*>(std::uintptr_t{31337});
  zet::testing::LocalChannelPeer frontEnd("window-31337", 1);
  ASSERT_TRUE(frontEnd.listening()) << frontEnd.reason();

  StatusInit(nullptr, owner, 1);
  ASSERT_EQ(StatusOpen("Movra", "clip.mvr", nullptr), 1);
  StatusSet("Frame 9");
  void* window = StatusGetHWND();
  StatusClose(1);
  const std::vector<platform::LocalMessage> received = frontEnd.received();
  // Exactly one message arrives, with the same sender and value as the in-process receiver sees.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, 0x004Au);
  EXPECT_EQ(received[0].sender, reinterpret_cast<std::uintptr_t>(window));
  EXPECT_EQ(received[0].value, 4660u);
  const std::string report = "Movra - clip.mvr\r\n  Frame 9";
  // The expected data is report.size() + 1 bytes, so the terminating NUL is part of the
  // comparison.
  EXPECT_EQ(std::string(received[0].data.begin(), received[0].data.end()), std::string(report.c_str(), report.size() + 1));
}

TEST_F(StatusWindowExports, MessagesCarryTheWindowTitleAndQuestionsBecomeTheText) {
  StatusInit(nullptr, nullptr, 0);
  StatusMessage("before", 1);
  ASSERT_EQ(StatusOpen("MovraConv", "a.avi", nullptr), 1);
  StatusSet("Working");
  // Once the window shows text, boxes take its title as their caption and its handle as their
  // owner.
  StatusMessage("during", 0);
  StatusMessageTitle("titled", "Own caption", 1);
  // Both questions are answered Yes and return 1; their second argument only changes the default
  // the box carries: 0 gives Yes and 1 gives No.
  presenter_.answer = zet::MessageAnswer::Yes;
  EXPECT_EQ(StatusAsk("Go on?", 0), 1);
  EXPECT_EQ(StatusAsk("Stop?", 1), 1);

  ASSERT_EQ(presenter_.boxes.size(), 5u);
  EXPECT_EQ(presenter_.boxes[0].caption, "");
  EXPECT_EQ(presenter_.boxes[0].icon, zet::MessageIcon::Stop);
  EXPECT_EQ(presenter_.boxes[1].caption, "MovraConv");
  EXPECT_EQ(presenter_.boxes[1].icon, zet::MessageIcon::Information);
  EXPECT_EQ(presenter_.boxes[1].owner, StatusGetHWND());
  EXPECT_EQ(presenter_.boxes[2].caption, "Own caption");
  EXPECT_EQ(zet::defaultAnswer(presenter_.boxes[3]), zet::MessageAnswer::Yes);
  EXPECT_EQ(zet::defaultAnswer(presenter_.boxes[4]), zet::MessageAnswer::No);
}

TEST_F(StatusWindowExports, DuplicateAndOverwriteAskThroughTheWindowOrTheDialog) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("out.avi");
  zet::testing::writeFile(name, "x");
  StatusInit(nullptr, nullptr, 0);
  ASSERT_EQ(StatusOpen("MovraConv", "a.avi", nullptr), 1);
  StatusSet("Working");

  // Equal input and output names return 0 after a Stop box captioned with the window title.
  EXPECT_EQ(CheckForDup(name.c_str(), name.c_str()), 0);
  presenter_.answer = zet::MessageAnswer::No;
  // The file exists, so a question is asked; the answer No gives 0.
  EXPECT_EQ(overwrite(name.c_str(), 0), 0);
  presenter_.answer = zet::MessageAnswer::Yes;
  // With 1 the question goes through the dialog frame's box (boxes[2]); the answer Yes gives 1.
  EXPECT_EQ(overwrite(name.c_str(), 1), 1);

  ASSERT_EQ(presenter_.boxes.size(), 3u);
  EXPECT_EQ(presenter_.boxes[0].text, "Output filename must be different than the input filename.");
  EXPECT_EQ(presenter_.boxes[0].caption, "MovraConv");
  EXPECT_EQ(presenter_.boxes[0].icon, zet::MessageIcon::Stop);
  EXPECT_EQ(presenter_.boxes[1].caption, "MovraConv");
  EXPECT_EQ(presenter_.boxes[1].text, "File " + name + " exists, overwrite?");
  // The dialog frame's box: its title (none is open) and Yes/No, No default.
  EXPECT_EQ(presenter_.boxes[2].caption, "");
  EXPECT_EQ(presenter_.boxes[2].buttons, zet::MessageButtons::YesNo);
  EXPECT_EQ(zet::defaultAnswer(presenter_.boxes[2]), zet::MessageAnswer::No);
}

TEST_F(StatusWindowExports, WithoutAWindowNothingIsShownOrSent) {
  // Flag 0 with no StatusOpen means no window exists: StatusSet shows nothing, StatusCheck gives
  // 0, and closing with 1 presents no box and leaves the handle as the owner.
  StatusInit(nullptr, &owner_, 0);
  StatusSet("nothing");
  EXPECT_EQ(StatusCheck(), 0);
  StatusClose(1);
  EXPECT_EQ(StatusGetHWND(), &owner_);
  EXPECT_TRUE(presenter_.boxes.empty());
}

TEST_F(StatusWindowExports, DialogFrameWithoutFactoryCannotCreateItsWindow) {
  int owner = 0;
  ZetResources noFactory{nullptr, nullptr, nullptr};
  // Both a null resource pointer and resources whose members are all null fail with 0, each
  // presenting one Information box owned by &owner.
  EXPECT_EQ(ZetDialogInit(nullptr, &owner, nullptr, 1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(ZetDialogInit(&noFactory, &owner, nullptr, 1, 0, nullptr, nullptr), 0);
  ASSERT_EQ(presenter_.boxes.size(), 2u);
  for (const zet::MessageBox& box : presenter_.boxes) {
    EXPECT_EQ(box.text, "Couldn't create window.");
    EXPECT_EQ(box.icon, zet::MessageIcon::Information);
    EXPECT_EQ(box.owner, &owner);
  }
  // With no dialog, setting a timer returns 0.
  EXPECT_EQ(ZetDialogSetTimer(nullptr, 100), 0u);
}

}  // namespace
