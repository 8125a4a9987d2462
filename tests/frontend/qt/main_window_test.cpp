// The main window offscreen: browsing, the name box, "&Play", the tool
// panel found by control number, the notices, and the settings written when
// it closes or the desktop session ends.
#include "frontend/qt/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>

#include "frontend/model/file_filters.h"
#include "frontend/model/settings.h"
#include "frontend/qt/qt_file_choosers.h"
#include "tests/frontend/model/fake_services.h"

namespace frontend {
namespace {

using Strings = std::vector<std::string>;

// The application of all tests, never destroyed (Qt 6.4 takes its input
// devices down from an exit handler). It tells how many receivers the
// logout signal has.
class TestApplication : public QApplication {
 public:
  using QApplication::QApplication;
  // receivers() is protected in QObject, so this subclass exposes it. The logout test compares the
  // count before a window exists, while it lives, and after it is destroyed.
  int logoutReceivers() const { return receivers(SIGNAL(commitDataRequest(QSessionManager&))); }
};

// QApplication keeps references to argc and argv for its whole life, so they have static storage.
int applicationArgc = 1;
char applicationName[] = "frontend_window_test";
char* applicationArgv[] = {applicationName, nullptr};
// Set once by the environment below and never deleted.
TestApplication* application = nullptr;

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  // The platform variable must be set before the application is built, since Qt picks its platform
  // plugin then. The null check keeps a repeated SetUp from building a second application.
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!application) application = new TestApplication(applicationArgc, applicationArgv);
  }
};

// The namespace-scope initializer registers the environment before main runs tests, and gtest then
// owns it.
const ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Records each tool dialog request instead of opening one, so tests can check which dialog and
// which selection a button asked for.
class RecordingDialogs final : public ToolDialogs {
 public:
  std::vector<ToolDialogRequest> opened;
  void open(const ToolDialogRequest& request) override { opened.push_back(request); }
};

// Every send returns no value, so nothing ever answers on the local channel.
class SilentChannel final : public LocalChannel {
 public:
  std::optional<std::int64_t> send(const std::string&, const platform::LocalMessage&, int) override {
    return std::nullopt;
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  // The folder holds three Movra clips, one with an upper-case name, a bitmap, and a subfolder
  // with a Pelko file. Each file holds only a few bytes. The date is fixed so any version check
  // runs against a known day.
  MainWindowTest() {
    std::filesystem::create_directories(dir_.file("files/shots"));
    writeFile("files/a.mvr", "MVRi0000");
    writeFile("files/b.mvr", "MVRi0000");
    writeFile("files/LOUD.MVR", "MVRi0000");
    writeFile("files/pic.bmp", "BM");
    writeFile("files/shots/c.plk", "PLK20000");
    calendar_.date = {2026, 12, 14};
  }

  void writeFile(const std::string& name, const std::string& bytes) { zet::testing::writeFile(dir_.file(name), bytes); }
  std::string folder(const std::string& name = "files") const { return dir_.file(name); }
  std::string ini() const { return dir_.file("win.ini"); }

  // Path is written to win.ini first, so the window opens in the fixture folder. The 77 in the
  // setup reappears as /#77 in every command line the window starts.
  std::unique_ptr<MainWindow> openWindow(const std::string& commandLine = {}) {
    writeSetting(ini(), "Path", folder());
    auto window = std::make_unique<MainWindow>(FrontendSetup{"/zet/", ini(), 77, "", "1.0", "2026-12-01"}, services_,
                                               commandLine);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Runs pending events, so work queued on first showing is done before the test looks.
    QCoreApplication::processEvents();
    return window;
  }

  template <typename Widget>
  static Widget* find(QWidget& window, const QString& name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  // Controls are found by their "controlId" property, not by object name. A missing one fails the
  // test and yields null.
  static QAbstractButton* button(QWidget& window, int controlId) {
    for (QAbstractButton* candidate : window.findChildren<QAbstractButton*>()) {
      if (candidate->property("controlId").toInt() == controlId) return candidate;
    }
    ADD_FAILURE() << "no control " << controlId;
    return nullptr;
  }
  static Strings listed(QWidget& window) {
    Strings names;
    auto* files = find<QListWidget>(window, "files");
    for (int row = 0; row < files->count(); ++row) names.push_back(files->item(row)->text().toStdString());
    return names;
  }
  // Clearing first makes the selection exactly the given names. Each name must match exactly one
  // item.
  static void select(QWidget& window, const Strings& names) {
    auto* files = find<QListWidget>(window, "files");
    files->clearSelection();
    for (const std::string& name : names) {
      const auto items = files->findItems(QString::fromStdString(name), Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << name;
      items.front()->setSelected(true);
    }
  }
  // Clicks once and then double-clicks the item's centre on the viewport, which is the widget that
  // takes the list's mouse input.
  static void doubleClick(QWidget& window, const std::string& name) {
    auto* files = find<QListWidget>(window, "files");
    const auto items = files->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name;
    const QPoint centre = files->visualItemRect(items.front()).center();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, centre);
  }
  // Clearing first replaces any old text. Return is what makes the edit act on what was typed.
  static void type(QWidget& window, const char* name, const QString& text) {
    auto* edit = find<QLineEdit>(window, name);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  std::string nameBox(QWidget& window) { return find<QLineEdit>(window, "fileName")->text().toStdString(); }
  // Each start is joined with " @" to its working folder, so one string shows both.
  Strings started() const {
    Strings lines;
    for (const auto& start : starter_.starts) lines.push_back(start.commandLine + " @" + start.workingFolder);
    return lines;
  }

  zet::testing::TempDir dir_;
  testing::RecordingBoxes boxes_;
  testing::RecordingStarter starter_;
  testing::RecordingDesktop desktop_;
  testing::RecordingClipboard clipboard_;
  testing::FixedKeyboard keyboard_;
  testing::FixedCalendar calendar_;
  SilentChannel channel_;
  RecordingDialogs dialogs_;
  // Declared after every fake it refers to, because members are built in declaration order.
  FrontendServices services_{boxes_, starter_, desktop_, clipboard_, keyboard_, calendar_, channel_, dialogs_};
};

TEST_F(MainWindowTest, ShowsTheOpenDialogWithTheToolPanel) {
  auto window = openWindow();
  EXPECT_EQ(window->windowTitle(), "Zet Video Tools");
  EXPECT_EQ(find<QLineEdit>(*window, "path")->text().toStdString(), folder());
  EXPECT_EQ(find<QGroupBox>(*window, "toolPanel")->title(), " Zet Video Tools: ");
  EXPECT_EQ(button(*window, 1)->text(), "&Play");
  EXPECT_EQ(button(*window, 2)->text(), "Close");
  for (const ToolButton& tool : toolButtons()) {
    QAbstractButton* found = button(*window, tool.controlId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(), QString::fromLatin1(tool.text)) << tool.controlId;
    EXPECT_EQ(found->icon().isNull(), tool.icon == nullptr) << tool.controlId;
    if (tool.label) {
      EXPECT_EQ(find<QToolButton>(*window, QStringLiteral("label%1").arg(tool.controlId))->text(), tool.label);
    }
  }
  auto* filters = find<QComboBox>(*window, "fileType");
  // The combo holds one entry per main filter, in the same order and with the same names.
  ASSERT_EQ(filters->count(), 6);
  for (int index = 0; index < 6; ++index) EXPECT_EQ(filters->itemText(index), mainFilters()[index].name);
  // The media filter first, matched without regard to case; folders always.
  EXPECT_EQ(listed(*window), (Strings{"shots", "a.mvr", "b.mvr", "LOUD.MVR", "pic.bmp"}));
  // The entry at index 3 leaves only the .mvr files, still without regard to case, and keeps the
  // folder.
  filters->setCurrentIndex(3);
  EXPECT_EQ(listed(*window), (Strings{"shots", "a.mvr", "b.mvr", "LOUD.MVR"}));
}

TEST_F(MainWindowTest, NavigatesAndPlaysTheSelectedFiles) {
  auto window = openWindow();
  doubleClick(*window, "shots");
  EXPECT_EQ(find<QLineEdit>(*window, "path")->text().toStdString(), folder("files/shots"));
  EXPECT_EQ(window->model().path(), folder("files/shots"));
  EXPECT_EQ(listed(*window), (Strings{"c.plk"}));
  find<QPushButton>(*window, "up")->click();
  EXPECT_EQ(window->model().path(), folder());

  // One selected name shows bare. Several show quoted in list order, not selection order:
  // selecting b then a gives "a.mvr" "b.mvr".
  select(*window, {"a.mvr"});
  EXPECT_EQ(nameBox(*window), "a.mvr");
  select(*window, {"b.mvr", "a.mvr"});
  EXPECT_EQ(nameBox(*window), "\"a.mvr\" \"b.mvr\"");
  // "&Play" starts the player from the program folder with the quoted names, /! and the handle, in
  // the list's folder. The window stays open and no box appears.
  button(*window, 1)->click();
  EXPECT_EQ(started(), (Strings{"/zet/MovraPlay.exe \"a.mvr\" \"b.mvr\" /! /#77  @" + folder()}));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, DoubleClickOnAFileAndEnterPlayIt) {
  auto window = openWindow();
  doubleClick(*window, "b.mvr");
  // Typing a relative .plk path and pressing Enter starts the Pelko player instead. It still runs
  // in the list's folder, not in the subfolder.
  type(*window, "fileName", "shots/c.plk");
  EXPECT_EQ(started(), (Strings{"/zet/MovraPlay.exe \"b.mvr\" /! /#77  @" + folder(),
                                "/zet/PelkoPlw.exe \"shots/c.plk\" /! /#77  @" + folder()}));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, TypedFolderIsEnteredAndMissingNameIsNotPlayed) {
  auto window = openWindow();
  // Typing a folder name enters that folder and empties the name box.
  type(*window, "fileName", "shots");
  EXPECT_EQ(window->model().path(), folder("files/shots"));
  EXPECT_EQ(nameBox(*window), "");
  type(*window, "fileName", "gone.mvr");
  button(*window, 1)->click();
  EXPECT_TRUE(starter_.starts.empty());
  // Two boxes follow a missing name, and only the first, the not-found notice, is checked here.
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].text, "\"gone.mvr\" was not found.\nCheck the file name and try again.");
  EXPECT_EQ(boxes_.shown[0].title, "Notice...");
  // The folder bar takes a typed folder too, and keeps its folder otherwise.
  type(*window, "path", QString::fromStdString(folder()));
  EXPECT_EQ(window->model().path(), folder());
  // An unknown folder typed in the path bar leaves both the model and the bar on the old folder.
  type(*window, "path", "nowhere");
  EXPECT_EQ(window->model().path(), folder());
  EXPECT_EQ(find<QLineEdit>(*window, "path")->text().toStdString(), folder());
}

TEST_F(MainWindowTest, ToolButtonsReachTheModel) {
  auto window = openWindow();
  select(*window, {"pic.bmp"});
  // With pic.bmp selected, control 101 asks for the list editor on it, and control 156 asks for
  // the Pelko compressor. The label of control 150 shows the About box instead of requesting a
  // dialog.
  button(*window, 101)->click();
  button(*window, 156)->click();
  find<QToolButton>(*window, "label150")->click();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "About Zet Video Tools...");
  ASSERT_EQ(dialogs_.opened.size(), 2u);
  EXPECT_EQ(dialogs_.opened[0].dialog, ToolDialog::ListEditor);
  EXPECT_EQ(dialogs_.opened[0].selection, "pic.bmp");
  EXPECT_EQ(dialogs_.opened[1].dialog, ToolDialog::PelkoCompressor);
}

TEST_F(MainWindowTest, CommandLineOpensItsFileWhenFirstShown) {
  auto window = openWindow("\"a.mvr\" \"b.mvr\"");
  // The command line is acted on only after the window is first shown, so a short wait lets that
  // queued step run. Two names lead to the Movra player with the quoted selection.
  QTest::qWait(10);
  ASSERT_EQ(dialogs_.opened.size(), 1u);
  EXPECT_EQ(dialogs_.opened[0].dialog, ToolDialog::MovraPlayer);
  EXPECT_EQ(dialogs_.opened[0].selection, "\"a.mvr\" \"b.mvr\"");
}

TEST_F(MainWindowTest, CloseAndLogoutWriteTheSettings) {
  const int receiversBefore = application->logoutReceivers();
  auto window = openWindow();
  // Each window connects exactly one handler to the logout signal, and destroying it removes that
  // handler again.
  EXPECT_EQ(application->logoutReceivers(), receiversBefore + 1);
  doubleClick(*window, "shots");
  window->move(140, 120);
  window->resize(700, 520);
  // A session manager cannot be made outside Qt, so the handler the window
  // connected to the logout signal is called as that signal would.
  window->commitSessionData();
  // The session goes on: the window stays, and what it holds is on disk.
  EXPECT_TRUE(window->isVisible());
  // Handling the session data wrote the current folder and the size without closing the window.
  Settings stored = readSettings(ini());
  EXPECT_EQ(stored.path, folder("files/shots"));
  EXPECT_EQ(stored.width, 700);
  EXPECT_EQ(stored.height, 520);

  find<QPushButton>(*window, "up")->click();
  // Close, control 2, hides the window and writes the settings again, now with the parent folder
  // and the position.
  button(*window, 2)->click();
  EXPECT_FALSE(window->isVisible());
  stored = readSettings(ini());
  EXPECT_EQ(stored.path, folder());
  EXPECT_EQ(stored.x, 140);
  EXPECT_EQ(stored.y, 120);
  window.reset();
  EXPECT_EQ(application->logoutReceivers(), receiversBefore);

  // The next start places the window where it was.
  window = openWindow();
  // A new window built from the same win.ini restores the stored 700 by 520 size.
  EXPECT_EQ(window->size(), QSize(700, 520));
}

TEST(QtFileChoosers, FiltersCarryEveryGlobOfThePattern) {
  // The glob list in the filter's parentheses is replaced by every glob of the pattern, separated
  // by blanks. The first main filter ends with the .zlst and .raw globs.
  EXPECT_EQ(qtNameFilter("Movra files (*.mvr)", "*.mvr;*.exe"), "Movra files (*.mvr *.exe)");
  EXPECT_EQ(qtNameFilter("TIFF files (*.tif*)", "*.tif;*.tiff"), "TIFF files (*.tif *.tiff)");
  EXPECT_EQ(qtMainFilters().size(), 6);
  EXPECT_TRUE(qtMainFilters().front().endsWith("*.zlst *.raw)"));
}

// Answers the next file dialog as a user would: with `answer` typed into
// its name box, or cancelled when there is none; notes what it showed.
struct DialogAnswer {
  QString answer;
  QString title;
  QString filter;
  QStringList proposed;
};
// The zero timer fires only once the dialog's own event loop runs, because the chooser call blocks
// until the dialog closes. The lambda captures seen by reference, so seen must outlive the dialog.
// An empty answer rejects the dialog.
void answerNextDialog(DialogAnswer& seen) {
  QTimer::singleShot(0, [&seen] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen.title = dialog->windowTitle();
    seen.filter = dialog->selectedNameFilter();
    seen.proposed = dialog->selectedFiles();
    if (seen.answer.isEmpty()) return dialog->reject();
    dialog->selectFile(seen.answer);
    static_cast<QDialog*>(dialog)->accept();  // through QDialog, where it is public
  });
}

TEST_F(MainWindowTest, ChoosersAnswerInTheFileListsTerms) {
  QtFileChoosers choosers;
  std::string names;
  DialogAnswer open{"\"a.mvr\" \"b.mvr\"", {}, {}, {}};
  answerNextDialog(open);
  // Filter index 4 gives the Movra filter. The chosen names come back quoted, each followed by a
  // blank.
  ASSERT_TRUE(choosers.chooseOpenNames(names, 4, true, "Pick clips", folder()));
  EXPECT_EQ(names, "\"a.mvr\" \"b.mvr\" ");
  EXPECT_EQ(open.title, "Pick clips");
  EXPECT_EQ(open.filter, "Movra files (*.mvr *.exe)");

  std::string name = "clip.mvr";
  DialogAnswer save{"new.mvr", {}, {}, {}};
  answerNextDialog(save);
  ASSERT_TRUE(choosers.chooseSaveName(name, 0, "Save as", folder()));
  // The save chooser proposes the old name in the folder with a "New_" prefix, and gives back the
  // full path of what was typed.
  EXPECT_EQ(save.proposed, QStringList{QString::fromStdString(folder() + "/New_clip.mvr")});
  EXPECT_EQ(name, folder() + "/new.mvr");

  DialogAnswer cancelled;
  answerNextDialog(cancelled);
  // A cancelled chooser returns false and leaves the earlier names untouched.
  EXPECT_FALSE(choosers.chooseOpenNames(names, 1, false, "Pick", folder()));
  EXPECT_EQ(names, "\"a.mvr\" \"b.mvr\" ");
}

}  // namespace
}  // namespace frontend
