// zetutil's Qt views, reached as a program reaches them: through the
// exports of libzetutil.so, which loads libzetutil-qt.so beside itself when
// the process runs a QApplication. The boxes are answered by the test as a
// user would, by clicking their buttons.
#include <signal.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/platform/scoped_environment.h"
#include "tests/support/local_channel_peer.h"
#include "tests/support/temp_dir.h"
#include "zetutil.h"

namespace {

// One application for all tests, never destroyed: Qt 6.4 deletes its input
// devices from an exit handler, which crashes when the application that
// registered them has already been taken down.
int applicationArgc = 1;
char applicationName[] = "zetutil_qt_views_test";
char* applicationArgv[] = {applicationName, nullptr};

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("ZET_NO_GUI");
    if (!QApplication::instance()) new QApplication(applicationArgc, applicationArgv);
  }
};

const ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

QWidget* windowTitled(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowTitle() == title && !qobject_cast<QMessageBox*>(widget)) return widget;
  }
  return nullptr;
}

// Answers the next message box that opens (on this thread's event loop)
// with the button `answer`, after `check` has looked at it. Unless the box
// is optional, fails the test when none opens within ten seconds.
class BoxAnswerer {
 public:
  BoxAnswerer(QMessageBox::StandardButton answer, std::function<void(QMessageBox&)> check = {},
              bool optional = false)
      : answer_(answer), check_(std::move(check)), optional_(optional) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  bool answered() const { return answered_; }

 private:
  void poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (++ticks_ > 1000) {
        if (!optional_) ADD_FAILURE() << "no message box opened";
        timer_.stop();
      }
      return;
    }
    timer_.stop();
    if (check_) check_(*box);
    answered_ = true;
    QAbstractButton* button = box->button(answer_);
    if (!button) {
      ADD_FAILURE() << "the box has no such button";
      box->done(0);
      return;
    }
    button->click();
  }

  QTimer timer_;
  QMessageBox::StandardButton answer_;
  std::function<void(QMessageBox&)> check_;
  bool optional_;
  int ticks_ = 0;
  bool answered_ = false;
};

int cancelCallbacks = 0;
void ZET_CALL countCancel() { ++cancelCallbacks; }

TEST(QtStatusWindow, ShownByTheFirstTextCancelAsksAndDoneEndsTheWait) {
  cancelCallbacks = 0;
  int owner = 0;
  StatusInit(nullptr, &owner, 0);
  ASSERT_EQ(StatusOpen("Compressing", "clip.mvr", countCancel), 1);
  QWidget* window = windowTitled("Compressing");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(StatusGetHWND(), &owner);

  StatusSet("Frame 1 of 10");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(StatusGetHWND(), window);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->grab().toImage().pixelColor(2, 2), QColor(0xC0, 0xC0, 0xC0));
  auto* button = window->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "&Cancel");
  EXPECT_EQ(button->geometry(), QRect(window->width() * 7 / 16, window->height() * 8 / 21, window->width() / 8,
                                      window->height() / 5));

  {
    BoxAnswerer no(QMessageBox::No, [](QMessageBox& box) {
      EXPECT_EQ(box.text(), "Do you want to cancel?");
      EXPECT_EQ(box.windowTitle(), "Compressing");
      EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(no.answered());
  }
  EXPECT_EQ(cancelCallbacks, 0);
  {
    BoxAnswerer yes(QMessageBox::Yes);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(yes.answered());
  }
  EXPECT_EQ(cancelCallbacks, 1);
  EXPECT_EQ(StatusDoCancel(), 1);  // no box: a box would never be answered

  QString doneText;
  QTimer::singleShot(50, [&] {
    doneText = button->text();
    button->click();
  });
  StatusClose(1);
  EXPECT_EQ(doneText, "&Done");
  EXPECT_EQ(windowTitled("Compressing"), nullptr);
  EXPECT_EQ(cancelCallbacks, 1);
}

// The owner window of another program hears when the window comes back
// from being minimised, and gets the final report.
TEST(QtStatusWindow, RestoredWindowTellsItsOwnerInAnotherProgram) {
  zet::testing::TempDir runtime;
  platform::testing::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  void* owner = reinterpret_cast<void*>(std::uintptr_t{27182});
  zet::testing::LocalChannelPeer frontEnd("window-27182", 1);
  ASSERT_TRUE(frontEnd.listening()) << frontEnd.reason();

  StatusInit(nullptr, owner, 1);
  ASSERT_EQ(StatusOpen("Restoring", "", nullptr), 1);
  StatusSet("Frame 1");
  QWidget* window = windowTitled("Restoring");
  ASSERT_NE(window, nullptr);
  window->showMinimized();
  EXPECT_TRUE(frontEnd.received().empty());
  window->showNormal();
  StatusClose(0);
  const std::vector<platform::LocalMessage> received = frontEnd.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, 0x0900u);
  EXPECT_EQ(received[0].sender, reinterpret_cast<std::uintptr_t>(window));
  EXPECT_TRUE(received[0].data.empty());
  EXPECT_EQ(received[1].value, 4660u);
}

TEST(QtStatusWindow, CloseBoxThatCancelsEndsTheWindowAndStatusCheckSaysSo) {
  StatusInit(nullptr, nullptr, 1);
  ASSERT_EQ(StatusOpen("Converting", "x", nullptr), 1);
  StatusSet("Working");
  QWidget* window = windowTitled("Converting");
  ASSERT_NE(window, nullptr);
  {
    // Asked unless an earlier test in this process cancelled already.
    BoxAnswerer yes(QMessageBox::Yes, {}, /*optional=*/true);
    window->close();
  }
  EXPECT_EQ(StatusCheck(), 1);
  EXPECT_EQ(StatusCheck(), 0);
  EXPECT_EQ(windowTitled("Converting"), nullptr);
  StatusSet("ignored");
  StatusClose(1);
}

TEST(QtStatusWindow, CtrlCAsksAndASecondCtrlCWhileTheBoxIsOpenAnswersYes) {
  // The window takes Ctrl-C only over the default disposition.
  signal(SIGINT, SIG_DFL);
  cancelCallbacks = 0;
  StatusInit(nullptr, nullptr, 0);
  ASSERT_EQ(StatusOpen("Interrupted", "x", countCancel), 1);
  StatusSet("Working");
  {
    // The cancelled state lasts as long as the process: an earlier test of
    // this run may have set it (ctest runs each test in a process of its own).
    BoxAnswerer no(QMessageBox::No, {}, /*optional=*/true);
    if (StatusDoCancel() == 1) {
      StatusClose(0);
      GTEST_SKIP() << "cancelled by an earlier test of this process";
    }
  }
  QString asked;
  QTimer secondPress;
  secondPress.setInterval(10);
  QObject::connect(&secondPress, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    secondPress.stop();
    asked = box->text();
    raise(SIGINT);
  });
  secondPress.start();
  raise(SIGINT);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (cancelCallbacks == 0 && std::chrono::steady_clock::now() < deadline) StatusCheck();
  EXPECT_EQ(asked, "Do you want to cancel?");
  EXPECT_EQ(cancelCallbacks, 1);
  StatusClose(0);
  // Closed: Ctrl-C has its default meaning again.
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// The tool's dialog, as its factory builds it.
void* ZET_CALL makeToolDialog(void*, void*) {
  auto* dialog = new QDialog;
  dialog->setWindowTitle("Movra Compressor");
  auto* layout = new QVBoxLayout(dialog);
  auto* start = new QPushButton("Start", dialog);
  start->setProperty("controlId", 1);
  start->setDefault(true);
  auto* cancel = new QPushButton("Cancel", dialog);
  cancel->setProperty("controlId", 2);
  layout->addWidget(start);
  layout->addWidget(cancel);
  return dialog;
}

std::atomic<int> workResult{0};
std::atomic<int> askedAnswer{-1};

int32_t ZET_CALL returnResult(void*, void* dialog) { return dialog ? workResult.load() : -1; }
int32_t ZET_CALL askFromWork(void*, void*) {
  askedAnswer = ZetDialogAsk("Keep the frames?", 33);
  return 9;
}
int32_t ZET_CALL keepDialog(void*, int32_t) { return 1; }

QDialog* toolDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && !qobject_cast<QMessageBox*>(widget)) {
      return dialog;
    }
  }
  return nullptr;
}

TEST(QtDialogFrame, ResultZeroKeepsTheDialogWithDoneAndItsTitleExtended) {
  ZetResources resources{nullptr, makeToolDialog, nullptr};
  workResult = 0;
  QString title, buttonText;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QDialog* dialog = toolDialog();
    if (!dialog || !dialog->windowTitle().endsWith("Done!")) return;
    title = dialog->windowTitle();
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->property("controlId").toInt() == 2) buttonText = button->text();
    }
    poll.stop();
    dialog->close();
  });
  poll.start();
  EXPECT_EQ(ZetDialogInit(&resources, nullptr, nullptr, 1, 0, returnResult, keepDialog), 0);
  EXPECT_EQ(title, "Movra Compressor - Done!");
  EXPECT_EQ(buttonText, "&Done");
  EXPECT_EQ(toolDialog(), nullptr);
}

TEST(QtDialogFrame, NonZeroResultClosesTheDialogByItself) {
  ZetResources resources{nullptr, makeToolDialog, nullptr};
  workResult = 5;
  EXPECT_EQ(ZetDialogInit(&resources, nullptr, nullptr, 1, 0, returnResult, keepDialog), 5);
  EXPECT_EQ(toolDialog(), nullptr);
}

TEST(QtDialogFrame, WorkThreadQuestionsAreAskedOnTheWindowThreadOverTheDialog) {
  ZetResources resources{nullptr, makeToolDialog, nullptr};
  BoxAnswerer cancel(QMessageBox::Cancel, [](QMessageBox& box) {
    EXPECT_EQ(box.text(), "Keep the frames?");
    EXPECT_EQ(box.windowTitle(), "Movra Compressor");
    EXPECT_EQ(box.parentWidget(), toolDialog());
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
  });
  EXPECT_EQ(ZetDialogInit(&resources, nullptr, nullptr, 1, 0, askFromWork, keepDialog), 9);
  EXPECT_TRUE(cancel.answered());
  EXPECT_EQ(askedAnswer.load(), 2);
}

std::atomic<int> timerTicks{0};
std::atomic<int> filteredShows{0};
void ZET_CALL countTick(void* dialog) {
  if (dialog) ++timerTicks;
}
intptr_t ZET_CALL watchEvents(void*, uint32_t message, uintptr_t, intptr_t) {
  if (message == QEvent::Show) ++filteredShows;
  return 0;
}
int32_t ZET_CALL workWithTimer(void*, void*) {
  if (ZetDialogSetTimer(countTick, 5) == 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (timerTicks < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return timerTicks >= 3 ? 1 : -2;
}

TEST(QtDialogFrame, TimerStartedByTheWorkTicksAndTheFilterSeesTheDialogsEvents) {
  ZetResources resources{nullptr, makeToolDialog, nullptr};
  ZetDialogSetFilter(watchEvents);
  EXPECT_EQ(ZetDialogInit(&resources, nullptr, nullptr, 1, 0, workWithTimer, keepDialog), 1);
  ZetDialogSetFilter(nullptr);
  EXPECT_GE(timerTicks.load(), 3);
  EXPECT_EQ(filteredShows.load(), 1);
}

QRect shownGeometry;
intptr_t ZET_CALL recordShownGeometry(void* dialog, uint32_t message, uintptr_t, intptr_t) {
  if (message == QEvent::Show) shownGeometry = static_cast<QWidget*>(dialog)->frameGeometry();
  return 0;
}

TEST(QtDialogFrame, NarrowOwnerKeepsInSightBesideTheDialog) {
  QWidget owner;
  owner.setGeometry(100, 100, 100, 400);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const QRect ownerFrame = owner.frameGeometry();
  ZetResources resources{nullptr, makeToolDialog, nullptr};
  workResult = 1;
  ZetDialogSetFilter(recordShownGeometry);
  EXPECT_EQ(ZetDialogInit(&resources, &owner, nullptr, 1, 0, returnResult, keepDialog), 1);
  ZetDialogSetFilter(nullptr);
  ASSERT_TRUE(shownGeometry.isValid());
  // Not 1.5 times as wide as the dialog: the dialog's left edge is 20
  // pixels left of the owner's right edge, its middle at the owner's.
  ASSERT_LE(2 * ownerFrame.width(), 3 * shownGeometry.width());
  // A window's frame margins are known only once it is shown, so the
  // dialog may land a margin's width off.
  constexpr int kFrameMargin = 4;
  EXPECT_NEAR(shownGeometry.x(), ownerFrame.x() + ownerFrame.width() - 20, kFrameMargin);
  EXPECT_NEAR(shownGeometry.y(), ownerFrame.y() + (ownerFrame.height() - shownGeometry.height()) / 2, kFrameMargin);
}

TEST(QtDialogFrame, FactoryWithoutDialogSaysSo) {
  ZetResources resources{nullptr, [](void*, void*) -> void* { return nullptr; }, nullptr};
  BoxAnswerer ok(QMessageBox::Ok, [](QMessageBox& box) { EXPECT_EQ(box.text(), "Couldn't create window."); });
  EXPECT_EQ(ZetDialogInit(&resources, nullptr, nullptr, 1, 0, returnResult, keepDialog), 0);
  EXPECT_TRUE(ok.answered());
}

}  // namespace
