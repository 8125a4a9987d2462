// AVI output's codec dialog, reached as a program reaches it: OGFileCreate
// in a process that runs a QApplication (offscreen). The test answers the
// dialog as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "zetutil.h"

namespace {

// Kept in static storage because QApplication holds on to argc and argv for as long as it lives.
int applicationArgc = 1;
char applicationName[] = "zetutil_qt_avi_codec_dialog_test";
char* applicationArgv[] = {applicationName, nullptr};

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The offscreen platform lets the dialog open without a display. ZET_NO_GUI is cleared so a
    // value inherited from the shell cannot reach the test.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("ZET_NO_GUI");
    // Never destroyed: see qt_views_test.cpp.
    if (!QApplication::instance()) new QApplication(applicationArgc, applicationArgv);
  }
};

// Registered during static initialisation, so its SetUp runs before the first test.
const ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Accumulates across tests; a test that checks it clears it first.
std::vector<std::string> messages;

std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  messages.push_back(std::to_string(level) + ": " + (text ? text : "(null)"));
  return 0;
}

// Answers the codec dialog once it opens; fails the test when none opens
// within ten seconds.
class DialogAnswerer {
 public:
  // Ticks arrive only while an event loop runs, here the modal loop inside OGFileCreate. At 10 ms
  // a tick, 1000 ticks make the ten seconds.
  explicit DialogAnswerer(std::function<void(QDialog&)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(10);
  }
  bool answered() const { return answered_; }

 private:
  void poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Other modal windows are ignored; only the one with this object name counts.
    if (!dialog || dialog->objectName() != "aviCodecDialog") {
      if (++ticks_ > 1000) {
        ADD_FAILURE() << "no codec dialog opened";
        timer_.stop();
      }
      return;
    }
    // The timer is stopped before answering so the answer runs once, even if clicking re-enters
    // the event loop.
    timer_.stop();
    answered_ = true;
    answer_(*dialog);
  }

  QTimer timer_;
  std::function<void(QDialog&)> answer_;
  int ticks_ = 0;
  bool answered_ = false;
};

OGFile* createAvi(const std::string& name) {
  return OGFileCreate(nullptr, name.c_str(), 1, 15, 1, 8, 4, 8, recordMessage, 2, 1);
}

TEST(QtAviCodecDialog, CancelWritesNothingAndKeepsAnExistingFile) {
  zet::testing::TempDir folder;
  const std::string name = folder.file("kept.avi");
  // The old content must survive a cancelled create unchanged.
  zet::testing::writeFile(name, "the older file");
  messages.clear();
  DialogAnswerer cancel([](QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(createAvi(name), nullptr);
  EXPECT_TRUE(cancel.answered());
  EXPECT_EQ(messages, std::vector<std::string>{"2: Error creating the output AVI file."});
  EXPECT_EQ(zet::testing::readFile(name), "the older file");
  // Exactly one entry shows that no partial or temporary file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(QtAviCodecDialog, StartsAtTheConfiguredCodecAndWritesTheOneChosen) {
  zet::testing::TempDir folder;
  platform::testing::ScopedEnvironment environment;
  environment.set("ZET_AVI_CODEC", "MJPG");
  const std::string name = folder.file("chosen.avi");
  DialogAnswerer chooseRle([](QDialog& dialog) {
    const QList<QRadioButton*> buttons = dialog.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[2]->isChecked()) << "Motion JPEG, as configured";
    // The second choice differs from the configured third, so the file shows that the click, not
    // the setting, decided.
    buttons[1]->click();
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  OGFile* file = createAvi(name);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(chooseRle.answered());
  const std::vector<std::uint8_t> frame(8 * 4, 3), palette(768, 9);
  OGFilePut(file, frame.data(), palette.data());
  EXPECT_GT(OGFileClose(file), 0u);
  // The chosen codec's tag is expected among the written file's bytes.
  EXPECT_NE(zet::testing::readFile(name).find("mrle"), std::string::npos);
}

}  // namespace
