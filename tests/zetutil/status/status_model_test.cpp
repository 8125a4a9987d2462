// The status window's state and the dialog frame's rules, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zetutil/status/dialog_frame_model.h"
#include "zetutil/status/status_model.h"

namespace zet {
namespace {

// Counts countCallback runs. It is global, so a test using it resets it first.
int callbackRuns = 0;
void countCallback() { ++callbackRuns; }

// Answers the questions in turn and records them.
struct ScriptedAsker {
  std::vector<bool> answers;
  std::vector<std::string> asked;
  // Fails the test if a question does not default to No. answers.at throws when more questions
  // come than answers were scripted.
  bool operator()(const std::string& question, bool noIsDefault) {
    EXPECT_TRUE(noIsDefault);
    asked.push_back(question);
    const bool answer = answers.at(asked.size() - 1);
    return answer;
  }
};

TEST(StatusModel, NoLeavesTheAnswerInTheTextAndAsksAgainUntilYesThenNeverAgain) {
  callbackRuns = 0;
  StatusModel model;
  model.open("Compressing", "clip.mvr", countCallback);
  EXPECT_EQ(model.text(), "Loading...");
  ScriptedAsker asker{{false, true}, {}};
  // Wraps the asker by reference so its list of questions can be checked afterwards.
  const StatusModel::Asker ask = [&](const std::string& question, bool noIsDefault) {
    return asker(question, noIsDefault);
  };

  EXPECT_FALSE(model.requestCancel(ask));
  EXPECT_EQ(model.text(), "Do you want to cancel? No.");
  EXPECT_FALSE(model.cancelled());
  // Yes runs the cancel callback once. Later presses return true without asking or calling it
  // again, but still count in presses: five in all.
  EXPECT_TRUE(model.requestCancel(ask));
  EXPECT_EQ(model.text(), "Do you want to cancel? Yes.");
  EXPECT_EQ(callbackRuns, 1);
  for (int press = 0; press < 3; ++press) EXPECT_TRUE(model.requestCancel(ask));
  EXPECT_EQ(asker.asked, (std::vector<std::string>{"Do you want to cancel?", "Do you want to cancel?"}));
  EXPECT_EQ(callbackRuns, 1);
  EXPECT_EQ(model.presses(), 5);

  // A new window starts with fresh texts but stays cancelled.
  model.open("Again", "", nullptr);
  // Reopening resets the text but not the cancelled state.
  EXPECT_EQ(model.text(), "Loading...");
  EXPECT_TRUE(model.cancelled());
}

TEST(StatusModel, AnyQuestionLeavesItsAnswerInTheText) {
  StatusModel model;
  model.open("T", "S", nullptr);
  // A Yes to an ordinary question is only recorded in the text; it does not cancel.
  EXPECT_TRUE(model.askQuestion("File a exists, overwrite?", true, [](const std::string&, bool) { return true; }));
  EXPECT_EQ(model.text(), "File a exists, overwrite? Yes.");
  EXPECT_FALSE(model.cancelled());
}

TEST(StatusModel, FinalReportJoinsTitleSubtitleAndStatusText) {
  StatusModel model;
  model.open("MovraConv", "in.avi -> out.mvr", nullptr);
  model.setText("Frame 12 of 12, 100%");
  // Title and subtitle are joined by " - ", then CRLF and the status text indented by two spaces.
  EXPECT_EQ(model.finalReport(), "MovraConv - in.avi -> out.mvr\r\n  Frame 12 of 12, 100%");
  // No fixed buffer cuts a long text.
  const std::string longText(5000, 'x');
  model.setText(longText);
  // The report is the 33-character prefix plus all 5000 characters.
  EXPECT_EQ(model.finalReport().size(), std::string("MovraConv - in.avi -> out.mvr\r\n  ").size() + 5000);
}

TEST(StatusModel, MessagesBelongToTheVisibleWindowElseTheOwner) {
  StatusModel model;
  int owner = 0;
  int window = 0;
  model.init(nullptr, &owner, false);
  // Only a non-null, visible window gets the messages; otherwise they go to the owner given to
  // init.
  EXPECT_EQ(model.messageOwner(&window, true), &window);
  EXPECT_EQ(model.messageOwner(&window, false), &owner);
  EXPECT_EQ(model.messageOwner(nullptr, true), &owner);
}

TEST(StatusModel, ClosingWaitsForDoneOnlyForAVisibleWindowWithoutTheNoWaitFlag) {
  struct Case {
    bool wait, noWait, visible, waits;
  };
  // The close waits only when wait is asked, noWait was not given to init, and the window is
  // visible. A waiting close also marks the model cancelled.
  const Case cases[] = {
      {true, false, true, true},   {true, true, true, false},   {false, false, true, false},
      {true, false, false, false}, {false, true, false, false},
  };
  for (const Case& c : cases) {
    StatusModel model;
    model.init(nullptr, nullptr, c.noWait);
    model.open("T", "S", nullptr);
    EXPECT_EQ(model.beginClose(c.wait, c.visible), c.waits) << c.wait << c.noWait << c.visible;
    EXPECT_EQ(model.cancelled(), c.waits);
  }
}

TEST(StatusModel, DoneWaitEndsWithTheNextPressWhichAsksNothing) {
  StatusModel model;
  model.open("T", "S", nullptr);
  ASSERT_TRUE(model.beginClose(true, true));
  EXPECT_FALSE(model.doneWaitOver());
  // The press that ends the wait returns true without any question.
  EXPECT_TRUE(model.requestCancel([](const std::string&, bool) -> bool {
    ADD_FAILURE() << "asked after closing";
    return false;
  }));
  EXPECT_TRUE(model.doneWaitOver());
}

TEST(DialogFrameModel, StylesChooseButtonsDefaultsAndResults) {
  struct Case {
    int style;
    MessageButtons buttons;
    MessageAnswer defaultAnswer;
    int defaultResult;
  };
  // Style mod 32 picks the default: 0 is No, 1 is Yes, and 2 is Cancel, or the first button when
  // there is no Cancel. Adding 32 adds Cancel, and 64 changes nothing here. The results are No 0,
  // Yes 1, Cancel 2.
  const Case questions[] = {
      {0, MessageButtons::YesNo, MessageAnswer::No, 0},
      {1, MessageButtons::YesNo, MessageAnswer::Yes, 1},
      {2, MessageButtons::YesNo, MessageAnswer::Yes, 1},  // no third button: the first
      {32, MessageButtons::YesNoCancel, MessageAnswer::No, 0},
      {33, MessageButtons::YesNoCancel, MessageAnswer::Yes, 1},
      {34, MessageButtons::YesNoCancel, MessageAnswer::Cancel, 2},
      {64, MessageButtons::YesNo, MessageAnswer::No, 0},
  };
  for (const Case& c : questions) {
    const MessageBox box = dialogQuestionBox("q", c.style);
    EXPECT_EQ(box.buttons, c.buttons) << c.style;
    EXPECT_EQ(defaultAnswer(box), c.defaultAnswer) << c.style;
    EXPECT_EQ(dialogQuestionResult(defaultAnswer(box)), c.defaultResult) << c.style;
  }
  // A message shows Ok alone, or Ok and Cancel with 32. Ok gives 0 and Cancel gives 2.
  const Case messages[] = {
      {0, MessageButtons::Ok, MessageAnswer::Ok, 0},
      {2, MessageButtons::Ok, MessageAnswer::Ok, 0},
      {33, MessageButtons::OkCancel, MessageAnswer::Ok, 0},
      {34, MessageButtons::OkCancel, MessageAnswer::Cancel, 2},
  };
  for (const Case& c : messages) {
    const MessageBox box = dialogMessageBox("m", c.style);
    EXPECT_EQ(box.buttons, c.buttons) << c.style;
    EXPECT_EQ(dialogMessageResult(defaultAnswer(box)), c.defaultResult) << c.style;
  }
  EXPECT_EQ(dialogQuestionResult(MessageAnswer::Cancel), 2);
}

TEST(DialogFrameModel, DialogSitsOverItsOwnerInsideTheScreen) {
  const WindowRect screen{0, 0, 1920, 1080};
  struct Case {
    WindowRect owner;
    int width, height;
    int x, y;
  };
  // An 800-wide owner is more than 1.5 times the 400-wide dialog, so the dialog is centred: x =
  // 100 + (800 - 400) / 2 = 300. The other cases fit x = owner right edge - 20: 100 + 600 - 20 =
  // 680. The third would reach 2180, so x becomes 1920 - 300. In the last, y = -200 + (300 - 400)
  // / 2 = -250 is raised to 0.
  const Case cases[] = {
      {{100, 100, 800, 600}, 400, 200, 300, 300},    // wide owner: centred
      {{100, 100, 600, 600}, 400, 200, 680, 300},    // 1.5 x exactly is not wider: beside the right edge
      {{1500, 100, 400, 300}, 300, 200, 1620, 150},  // pushed back inside on the right
      {{100, -200, 400, 300}, 300, 400, 480, 0},     // and at the top
  };
  for (const Case& c : cases) {
    const WindowRect placed = placeDialogOverOwner(c.owner, c.width, c.height, screen);
    EXPECT_EQ(placed.x, c.x) << c.owner.x << "," << c.owner.width;
    EXPECT_EQ(placed.y, c.y) << c.owner.y << "," << c.owner.height;
  }
}

TEST(DialogFrameModel, WorkResultZeroKeepsTheDialogWithDoneTitle) {
  // Result 0 keeps the dialog open and appends " - Done!" to its title; the other results tested,
  // positive or negative, close it.
  const WorkEnd kept = dialogWorkEnd(0, "Movra Compressor");
  EXPECT_TRUE(kept.keepOpen);
  EXPECT_EQ(kept.doneTitle, "Movra Compressor - Done!");
  EXPECT_FALSE(dialogWorkEnd(1, "Movra Compressor").keepOpen);
  EXPECT_FALSE(dialogWorkEnd(-3, "x").keepOpen);
}

}  // namespace
}  // namespace zet
