/*
 * Drives MainWindow on Qt's offscreen platform by finding its child widgets by object name and
 * sending them keys, clicks and combo activations. ScriptedDialogs stands in for the user: it
 * records every message and answers file choices from a queue. Each test gets fresh program
 * folders and empty sprite and output folders. Where a test closes the window, it then reads the
 * saved profile file to check what was stored.
 */
#include "varnel/qt/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest/QTest>
#include <array>
#include <deque>
#include <filesystem>
#include <memory>

#include "varnel/profile_store.h"
#include "tests/varnel/support/synthetic_sprite_set.h"
#include "tests/support/temp_dir.h"

namespace varnel {
namespace {

// Records every message instead of showing it. chooseFile ignores its arguments and returns the
// queued answers in order, then nullopt once the queue is empty.
class ScriptedDialogs : public UserDialogs {
 public:
  void showMessage(const std::string& text) override { messages.push_back(text); }
  std::optional<std::string> chooseFile(const std::string&, const std::string&, const std::string&) override {
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<std::string> messages;
  std::deque<std::string> answers;
};

// One application for all tests, never destroyed: Qt 6.4 deletes its input
// devices from an exit handler, which crashes when the application that
// registered them has already been taken down.
int applicationArgc = 1;
// QApplication keeps references to argc and argv, so they must outlive it; the array is writable
// and ends with a null entry, as a C main's argv does.
char applicationName[] = "varnel_window_test";
char* applicationArgv[] = {applicationName, nullptr};
QApplication* application = nullptr;

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The window is tested without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Environment SetUp runs again on each repetition of the test run, so the application is
    // created only the first time.
    if (!application) application = new QApplication(applicationArgc, applicationArgv);
  }
};

// Registration happens during static initialisation, before gtest runs any test; gtest owns the
// environment and deletes it at exit, and the returned pointer is kept only so the call runs.
const ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Returns the program's folder paths, including the profile file the window loads and saves.
    folders_ = testing::writeProgramFolders(dir_.path().string());
    std::filesystem::create_directories(dir_.file("sprites"));
    std::filesystem::create_directories(dir_.file("out"));
  }

  std::unique_ptr<MainWindow> openWindow() {
    // The window gets a pointer to dialogs_, which lives in the fixture and so outlives every
    // window a test opens.
    auto window = std::make_unique<MainWindow>(folders_, &dialogs_);
    window->show();
    // Waits until the window is exposed so that focus and synthesised input reach its widgets.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }

  template <typename Widget>
  static Widget* find(QWidget& window, const char* name) {
    // Looks the widget up by object name; a failed expectation names the missing widget.
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  static void choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted here to run the window's handlers.
    emit combo->activated(index);
  }

  zet::testing::TempDir dir_;
  VarnelFolders folders_;
  ScriptedDialogs dialogs_;
};

TEST_F(MainWindowTest, StartsWithTheTemplateAndTheDefaultOptions) {
  auto window = openWindow();
  EXPECT_EQ(window->objectName(), "frmMain");
  EXPECT_EQ(window->windowTitle(), "Varnel");
  auto* profiles = find<QComboBox>(*window, "comboProfile");
  ASSERT_EQ(profiles->count(), 1);
  EXPECT_EQ(profiles->itemText(0), "New profile");
  EXPECT_EQ(find<QLineEdit>(*window, "txtProfile")->text(), "New profile");
  // While the template is selected, every control except the weapon offset slider is disabled.
  for (const char* locked : {"txtSourceFile", "cmdSourceFile", "comboUnitType", "comboWeapon", "txtOutputFile",
                             "cmdOutputFile", "cmdDelete", "cmdClone", "cmdGo"}) {
    EXPECT_FALSE(find<QWidget>(*window, locked)->isEnabled()) << locked;
  }
  EXPECT_TRUE(find<QWidget>(*window, "sliderWeaponOffsetY")->isEnabled());
  EXPECT_EQ(find<QComboBox>(*window, "comboWeapon")->count(), 17);
  EXPECT_EQ(find<QComboBox>(*window, "comboUnitType")->itemText(6), "Celatid");
  EXPECT_EQ(find<QSlider>(*window, "sliderWeaponOffsetY")->minimum(), -10);
  EXPECT_TRUE(find<QCheckBox>(*window, "cboxRA2BG")->isChecked());
  EXPECT_FALSE(find<QCheckBox>(*window, "cboxCrouch")->isChecked());
  auto* noConversion = find<QRadioButton>(*window, "optPal0");
  EXPECT_TRUE(noConversion->isChecked());
  // Each palette option carries its number in the controlId property.
  EXPECT_EQ(noConversion->property("controlId").toInt(), 0);
  EXPECT_EQ(find<QRadioButton>(*window, "optPal2")->property("controlId").toInt(), 2);
  EXPECT_EQ(find<QPushButton>(*window, "cmdGo")->text(), "Create Output Sequence (overwrites any existing files)");
}

TEST_F(MainWindowTest, TypedNameAndPathsCreateTheOutputSequence) {
  testing::writeSpriteSet(dir_.file("sprites/civ"), true);
  auto window = openWindow();
  auto* name = find<QLineEdit>(*window, "txtProfile");
  name->setFocus();
  name->selectAll();
  // Typing over the selected template name makes a profile "Civ" and a new template after it, and
  // unlocks the controls.
  QTest::keyClicks(name, "Civ");
  auto* profiles = find<QComboBox>(*window, "comboProfile");
  ASSERT_EQ(profiles->count(), 2);
  EXPECT_EQ(profiles->itemText(0), "Civ");
  EXPECT_EQ(profiles->itemText(1), "New profile");
  EXPECT_TRUE(find<QWidget>(*window, "txtSourceFile")->isEnabled());

  choose(find<QComboBox>(*window, "comboUnitType"), 3);
  QTest::keyClicks(find<QLineEdit>(*window, "txtSourceFile"), QString::fromStdString(dir_.file("sprites/civ000.bmp")));
  auto* go = find<QPushButton>(*window, "cmdGo");
  // With a source but no output file, the run button stays disabled.
  EXPECT_FALSE(go->isEnabled());
  // This queued answer is taken by the output-file button's chooser.
  dialogs_.answers = {dir_.file("out/civ0000.bmp")};
  QTest::mouseClick(find<QPushButton>(*window, "cmdOutputFile"), Qt::LeftButton);
  EXPECT_EQ(find<QLineEdit>(*window, "txtOutputFile")->text().toStdString(), dir_.file("out/civ0000.bmp"));
  ASSERT_TRUE(go->isEnabled());

  QTest::mouseClick(go, Qt::LeftButton);
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
  EXPECT_TRUE(std::filesystem::exists(dir_.file("out/civ0128.bmp")));
  // 130 frames are the 129 numbered frames 0000 to 0128 plus the dead body file.
  EXPECT_EQ(find<QLabel>(*window, "lblCreateResult")->text().toStdString(),
            "Wrote 130 frames of \"Civ\" to \"" + dir_.file("out") + "\".");
  auto* sequence = find<QComboBox>(*window, "comboOutputSeq");
  // Index 0 is an extra entry that shows no image, and selecting the first file (the dead body's,
  // index 1) shows a picture.
  EXPECT_EQ(sequence->count(), 1 + 130);
  EXPECT_EQ(sequence->currentIndex(), 1);
  EXPECT_EQ(sequence->currentText(), "civ-0999.bmp");
  EXPECT_FALSE(find<QLabel>(*window, "imageOutput")->pixmap().isNull());
  choose(sequence, 0);
  EXPECT_TRUE(find<QLabel>(*window, "imageOutput")->pixmap().isNull());

  // Closing the window saves the profile list.
  window->close();
  const StoredProfiles stored = loadProfiles(folders_.ProfilesIni);
  ASSERT_EQ(stored.profiles.size(), 1u);
  EXPECT_EQ(stored.profiles[0].Name, "Civ");
  EXPECT_EQ(stored.profiles[0].UnitType, 3);
  EXPECT_EQ(stored.profiles[0].OutputFile, dir_.file("out/civ0000.bmp"));
}

TEST_F(MainWindowTest, CloneDeleteAndRefusedNames) {
  UnitProfile muton;
  muton.Name = "Muton";
  muton.Weapon = 2;
  muton.WeaponOffsetY = 4;
  ASSERT_TRUE(saveProfiles(folders_.ProfilesIni, folders_.ProfilesOld, {muton}, 0).ok());
  auto window = openWindow();
  auto* profiles = find<QComboBox>(*window, "comboProfile");
  // The stored Weapon value 2 is shown as "Rifle".
  EXPECT_EQ(find<QComboBox>(*window, "comboWeapon")->currentText(), "Rifle");
  auto* offset = find<QSlider>(*window, "sliderWeaponOffsetY");
  auto* offsetValue = find<QLabel>(*window, "lblWeaponOffsetY");
  EXPECT_EQ(offset->value(), 4);
  EXPECT_EQ(offsetValue->text(), "4");
  // PageDown moves the slider by its page step, here from 4 to -1, and the label follows.
  QTest::keyClick(offset, Qt::Key_PageDown);
  EXPECT_EQ(offsetValue->text(), "-1");

  QTest::mouseClick(find<QPushButton>(*window, "cmdClone"), Qt::LeftButton);
  // The clone sorts right after "Muton", so the template moves to index 2 and the selection
  // follows the clone.
  ASSERT_EQ(profiles->count(), 3);
  EXPECT_EQ(profiles->currentIndex(), 1);
  auto* name = find<QLineEdit>(*window, "txtProfile");
  EXPECT_EQ(name->text(), "Muton Clone");
  EXPECT_EQ(name->cursorPosition(), name->text().size());

  QTest::keyClick(name, Qt::Key_Backspace);
  QTest::keyClicks(name, "x");
  // The combo entry follows the name as it is typed.
  EXPECT_EQ(profiles->itemText(1), "Muton Clonx");
  name->selectAll();
  // "muton" clashes with "Muton" in another case; Return commits the edit, so the refusal message
  // appears.
  QTest::keyClicks(name, "muton");
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_NE(dialogs_.messages[0].find("another profile has that name"), std::string::npos);
  // The name the profile had when the edit began comes back.
  EXPECT_EQ(name->text().toStdString(), "Muton Clone");
  EXPECT_EQ(profiles->itemText(1).toStdString(), "Muton Clone");

  // Deleting the clone moves the template up to index 1 and selects it, and Delete is disabled
  // again.
  QTest::mouseClick(find<QPushButton>(*window, "cmdDelete"), Qt::LeftButton);
  ASSERT_EQ(profiles->count(), 2);
  EXPECT_EQ(profiles->currentIndex(), 1);
  EXPECT_EQ(name->text(), "New profile");
  EXPECT_FALSE(find<QWidget>(*window, "cmdDelete")->isEnabled());
}

}  // namespace
}  // namespace varnel
