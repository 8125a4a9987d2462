// The main window with the real tool dialogs and the build's own programs:
// each tool button opens its real dialog, the dialog's run button starts the
// program from the program folder, and what the program wrote is read back.
// The programs run in their terminal form (ZET_NO_GUI) and the player
// offscreen. The program starter detaches what it starts, so this process
// makes itself a child subreaper: the programs become its children when
// their starter's middle process ends, and it can wait for each.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontend/dialogs/qt/qt_tool_dialogs.h"
#include "frontend/model/file_filters.h"
#include "frontend/model/program_start.h"
#include "frontend/model/settings.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/qt_file_choosers.h"
#include "tests/frontend/model/fake_services.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace frontend {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// The application of all tests, never destroyed (Qt 6.4 takes its input
// devices down from an exit handler).
class ProgramsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The programs started inherit these: status and help on the terminal,
    // and the player's window offscreen.
    setenv("ZET_NO_GUI", "1", 1);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    static int argc = 1;
    static char name[] = "frontend_window_tools_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

const ::testing::Environment* const kProgramsEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramsEnvironment);

class SilentChannel final : public LocalChannel {
 public:
  std::optional<std::int64_t> send(const std::string&, const platform::LocalMessage&, int) override {
    return std::nullopt;
  }
};

QAbstractButton* buttonOf(QWidget& widget, int controlId) {
  for (QAbstractButton* candidate : widget.findChildren<QAbstractButton*>()) {
    if (candidate->property("controlId").toInt() == controlId) return candidate;
  }
  ADD_FAILURE() << "no control " << controlId << " in " << widget.objectName().toStdString();
  return nullptr;
}

// What the modal dialog that came up was, and what was done with it.
struct SeenDialog {
  std::string name;  // its objectName, the dialog's template
  std::string caption;
};

// Does `act` to the next modal dialog as soon as it is up (it is opened
// from inside a button's click), after noting what it was. Gives up after
// five seconds, so a dialog that never comes leaves `seen` empty.
void answerNextDialog(SeenDialog& seen, std::function<void(QWidget&)> act) {
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, &seen, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && ++*waited < 500) return;
    timer->stop();
    timer->deleteLater();
    if (!modal) return;
    seen = {modal->objectName().toStdString(), modal->windowTitle().toStdString()};
    act(*modal);
  });
  timer->start(10);
}

// Presses the dialog's button `controlId`; a dialog without it is closed,
// so that a failing test does not wait on it for ever.
void press(QWidget& dialog, int controlId) {
  if (QAbstractButton* button = buttonOf(dialog, controlId)) return button->click();
  if (auto* modal = qobject_cast<QDialog*>(&dialog)) modal->reject();
}

// Standard output and error of the programs started while it lives go to
// files; the test's own streams come back when it ends.
class CapturedStreams {
 public:
  CapturedStreams(std::string out, std::string err) : outName_(std::move(out)), errName_(std::move(err)) {
    std::fflush(nullptr);
    savedOut_ = dup(STDOUT_FILENO);
    savedErr_ = dup(STDERR_FILENO);
    redirect(outName_, STDOUT_FILENO);
    redirect(errName_, STDERR_FILENO);
  }
  ~CapturedStreams() {
    std::fflush(nullptr);
    dup2(savedOut_, STDOUT_FILENO);
    dup2(savedErr_, STDERR_FILENO);
    close(savedOut_);
    close(savedErr_);
  }
  CapturedStreams(const CapturedStreams&) = delete;
  CapturedStreams& operator=(const CapturedStreams&) = delete;

 private:
  static void redirect(const std::string& name, int stream) {
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0) << name;
    dup2(file, stream);
    close(file);
  }
  std::string outName_, errName_;
  int savedOut_ = -1, savedErr_ = -1;
};

// The exit statuses of the next `count` programs to end (-1 for one ended
// by a signal), as many as ended within the time allowed.
std::vector<int> waitForPrograms(std::size_t count) {
  std::vector<int> statuses;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (statuses.size() < count && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    } else if (ended < 0 && errno == ECHILD) {
      break;  // nothing was started, or everything started has ended
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return statuses;
}

class MainWindowToolsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene_ = new zet::testing::TempDir;
    // The file list's folder and the clip's name hold blanks, which every
    // command line must quote. 12 frames of 160x120 at 30 per second with a
    // 22050 Hz mono track.
    const std::string folder = scene_->file("clip folder");
    std::filesystem::create_directory(folder);
    const auto in = [&](const char* name) { return "'" + folder + "/" + name + "'"; };
    ASSERT_EQ(zet::testing::runTool(MOVRA_SAMPLE_PATH, "--frames 12 --size 160x120 " + in("clip.y4m") + " " +
                                                           in("tone.wav"),
                                    *scene_)
                  .status,
              0);
    ASSERT_EQ(zet::testing::runTool(MOVRA_COMPRESS_PATH,
                                    in("clip.y4m") + " " + in("my clip.mvr") + " --wav " + in("tone.wav"), *scene_)
                  .status,
              0);
    std::filesystem::remove(folder + "/clip.y4m");
    // Stereo at 11025 Hz to mix in, told apart from the clip's own track.
    zet::testing::writeWav(folder + "/other tone.wav", 11025, 2, 16, 0.5);
  }
  static void TearDownTestSuite() {
    delete scene_;
    scene_ = nullptr;
  }

  MainWindowToolsTest() {
    std::filesystem::copy(scene_->file("clip folder"), folder());
    // The program folder holds a blank too, as an installation folder may.
    std::filesystem::create_directory_symlink(ZET_BIN_DIR, dir_.file("zet tools"));
    setenv("ZET_WIN_INI", ini().c_str(), 1);
    writeSetting(ini(), "Path", folder());
    // Where the compressor dialog writes its hint file, with a blank.
    std::filesystem::create_directory(temporaryFolder());
    if (const char* previous = std::getenv("TMPDIR")) previousTemporaryFolder_ = previous;
    setenv("TMPDIR", temporaryFolder().c_str(), 1);
  }
  ~MainWindowToolsTest() override {
    unsetenv("ZET_WIN_INI");
    if (previousTemporaryFolder_) {
      setenv("TMPDIR", previousTemporaryFolder_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  std::string folder() const { return dir_.file("clip folder"); }
  std::string file(const std::string& name) const { return folder() + "/" + name; }
  std::string ini() const { return dir_.file("win.ini"); }
  std::string programFolder() const { return dir_.file("zet tools") + "/"; }
  std::string temporaryFolder() const { return dir_.file("temporary files"); }

  std::unique_ptr<MainWindow> openWindow() {
    FrontendSetup setup{programFolder(), ini(), kWindowHandle, "", "1.0", "2026-12-01"};
    auto window = std::make_unique<MainWindow>(std::move(setup), services_, std::string{});
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    return window;
  }

  static void select(QWidget& window, const Strings& names) {
    auto* files = window.findChild<QListWidget*>("files");
    ASSERT_NE(files, nullptr);
    files->clearSelection();
    for (const std::string& name : names) {
      const auto items = files->findItems(QString::fromStdString(name), Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << name;
      items.front()->setSelected(true);
    }
  }

  // Clicks the window's button `controlId` with its streams captured, and
  // returns the exit statuses of the `programs` it started.
  std::vector<int> clickAndWait(QWidget& window, int controlId, std::size_t programs) {
    {
      CapturedStreams captured(dir_.file("programs-out.txt"), dir_.file("programs-err.txt"));
      if (QAbstractButton* button = buttonOf(window, controlId)) button->click();
    }
    return waitForPrograms(programs);
  }
  std::string programsOut() const { return zet::testing::readFile(dir_.file("programs-out.txt")); }
  std::string programsErr() const { return zet::testing::readFile(dir_.file("programs-err.txt")); }

  json movraInfo(const std::string& movie) const {
    const zet::testing::ToolRun run = zet::testing::runTool(MOVRA_DUMP_PATH, "info '" + movie + "'", dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out, nullptr, false);
  }

  static constexpr std::uint64_t kWindowHandle = 77;
  static zet::testing::TempDir* scene_;
  zet::testing::TempDir dir_;
  std::optional<std::string> previousTemporaryFolder_;
  testing::RecordingBoxes boxes_;
  PlatformProgramStarter starter_{programFolder()};
  testing::RecordingDesktop desktop_;
  testing::RecordingClipboard clipboard_;
  testing::FixedKeyboard keyboard_;
  testing::FixedCalendar calendar_;
  SilentChannel channel_;
  QtFileChoosers choosers_;
  dialogs::QtToolDialogs dialogs_{{programFolder(), ini(), kWindowHandle, ""},
                                  {boxes_, starter_, clipboard_, keyboard_, channel_, desktop_, choosers_}};
  FrontendServices services_{boxes_, starter_, desktop_, clipboard_, keyboard_, calendar_, channel_, dialogs_};
};

zet::testing::TempDir* MainWindowToolsTest::scene_ = nullptr;

// Every button of the tool panel that opens a dialog opens the real one on
// the selection; leaving it starts nothing and keeps the window.
TEST_F(MainWindowToolsTest, EachDialogButtonOpensItsRealDialog) {
  struct Case {
    int controlId;
    Strings selection;
    const char* dialog;
    const char* caption;
    int leaveButton;   // "&Cancel", or the editor's "&Close"
    Strings messages;  // what the boxes said meanwhile
  };
  const Case cases[] = {
      {control::kMovra, {"my clip.mvr"}, "MOVRACOMP", "Movra Compressor - my clip.mvr ...", 2, {}},
      {control::kPelko, {"my clip.mvr"}, "PLKCOMP", "Pelko Compressor - my clip.mvr ...", 2, {}},
      {control::kConvert, {"my clip.mvr"}, "MOVRACONV", "Movra Converter - my clip.mvr ...", 2, {}},
      {control::kMixInSound, {"my clip.mvr", "tone.wav"}, "MOVRAMIX", "Movra Audio Mixer - my clip.mvr ...", 2, {}},
      {control::kAdvancedPlay, {"my clip.mvr"}, "MOVRAPLAY", "Movra Player - my clip.mvr ...", 2, {}},
      // A new list from the selection is changed until saved, so closing it
      // asks (and is answered No).
      {control::kListFiles,
       {"my clip.mvr", "tone.wav"},
       "LISTFILE",
       "List file editor - Untitled.lst",
       1,
       {"You have changed this list file, would you like to save it?"}},
  };
  auto window = openWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    select(*window, c.selection);
    boxes_.shown.clear();
    SeenDialog seen;
    answerNextDialog(seen, [&c](QWidget& dialog) { press(dialog, c.leaveButton); });
    // Waits for one program so that anything started by mistake shows.
    EXPECT_EQ(clickAndWait(*window, c.controlId, 1), std::vector<int>{});
    EXPECT_EQ(seen.name, c.dialog);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(boxes_.texts(), c.messages);
    EXPECT_TRUE(window->isVisible());
  }
}

// The run button of each tool dialog starts its program, which writes what
// the dialog asked for into the file list's folder.
TEST_F(MainWindowToolsTest, RunButtonsStartTheProgramsAndTheirOutputsReadBack) {
  struct Case {
    const char* dialog;
    int controlId;
    Strings selection;
    std::function<void(QWidget&)> change;  // what the user changes before running
    const char* output;
    std::function<void(const std::string& output)> check;
  };
  const auto keepDefaults = [](QWidget&) {};
  const Case cases[] = {
      // A hint asking for a key frame at frame 7 goes through a hint file
      // in the temporary folder, which the compressor removes.
      {"MOVRACOMP", control::kMovra, {"my clip.mvr"},
       [](QWidget& dialog) {
         const auto hints = dialog.findChildren<QPlainTextEdit*>();
         ASSERT_EQ(hints.size(), 1);
         EXPECT_EQ(hints.front()->property("controlId").toInt(), 521);
         hints.front()->setPlainText("7,12,,,1");
       },
       "New_my clip.mvr",
       [this](const std::string& output) {
         const json movie = movraInfo(output);
         EXPECT_EQ(movie["header"]["frames"], 12);
         EXPECT_EQ(movie["header"]["width"], 160);
         EXPECT_EQ(movie["index"]["key_frames"], 2);
         ASSERT_EQ(movie["tracks"].size(), 1u);
         EXPECT_EQ(movie["tracks"][0]["sample_rate"], 22050);
         for (const auto& left : std::filesystem::directory_iterator(temporaryFolder())) {
           EXPECT_NE(left.path().extension(), ".tmp") << left.path();
         }
       }},
      {"MOVRACONV", control::kConvert, {"my clip.mvr"}, keepDefaults, "my clip.avi",
       [](const std::string& output) {
         const std::string avi = zet::testing::readFile(output);
         ASSERT_GE(avi.size(), 12u);
         EXPECT_EQ(avi.substr(0, 4), "RIFF");
         EXPECT_EQ(avi.substr(8, 4), "AVI ");
         // Pictures and sound: a video and an audio stream header.
         EXPECT_NE(avi.find("vids"), std::string::npos);
         EXPECT_NE(avi.find("auds"), std::string::npos);
       }},
      // Without video the converter proposes a WAV and writes the sound alone.
      {"MOVRACONV", control::kConvert, {"my clip.mvr"},
       [](QWidget& dialog) {
         auto* video = dialog.findChild<QAbstractButton*>("video");
         ASSERT_NE(video, nullptr);
         video->click();
       },
       "my clip.wav",
       [this](const std::string& output) {
         const std::string wav = zet::testing::readFile(output);
         ASSERT_GE(wav.size(), 44u);
         EXPECT_EQ(wav.substr(0, 4), "RIFF");
         EXPECT_EQ(wav.substr(8, 4), "WAVE");
         // All the sound that sound input finds in the clip.
         const zet::testing::ToolRun info =
             zet::testing::runTool(ZET_BIN_DIR "/zetinfo", "'" + file("my clip.mvr") + "' --json", dir_);
         ASSERT_EQ(info.status, 0) << info.err;
         EXPECT_EQ(wav.size() - 44, json::parse(info.out)["sound"]["bytes"].get<std::size_t>());
       }},
      // The second entry is the sound: stereo at 11025 Hz takes the place of
      // the clip's own track.
      {"MOVRAMIX", control::kMixInSound, {"my clip.mvr", "other tone.wav"}, keepDefaults, "New_my clip.mvr",
       [this](const std::string& output) {
         const json movie = movraInfo(output);
         EXPECT_EQ(movie["header"]["frames"], 12);
         ASSERT_EQ(movie["tracks"].size(), 1u);
         EXPECT_EQ(movie["tracks"][0]["id"], 0);
         EXPECT_EQ(movie["tracks"][0]["sample_rate"], 11025);
         EXPECT_EQ(movie["tracks"][0]["channels"], 2);
       }},
  };
  auto window = openWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " to " + c.output);
    select(*window, c.selection);
    SeenDialog seen;
    answerNextDialog(seen, [&c](QWidget& dialog) {
      c.change(dialog);
      press(dialog, 1);
    });
    EXPECT_EQ(clickAndWait(*window, c.controlId, 1), std::vector<int>{0}) << programsErr();
    EXPECT_EQ(seen.name, c.dialog);
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().text << "\n" << boxes_.shown.front().detail;
    ASSERT_TRUE(std::filesystem::exists(file(c.output))) << programsErr();
    c.check(file(c.output));
    std::filesystem::remove(file(c.output));
  }
}

// "Fil&e info" runs the information program once for each selected file,
// without a dialog; in its terminal form it writes the report.
TEST_F(MainWindowToolsTest, FileInfoRunsTheInformationProgramForEachFile) {
  auto window = openWindow();
  select(*window, {"my clip.mvr", "other tone.wav"});
  EXPECT_EQ(clickAndWait(*window, control::kFileInfo, 2), (std::vector<int>{0, 0})) << programsErr();
  EXPECT_TRUE(boxes_.shown.empty());
  const std::string reports = programsOut();
  EXPECT_NE(reports.find("File: my clip.mvr"), std::string::npos) << reports;
  EXPECT_NE(reports.find("Header:         MVRi, 160 x 120, 12 frames"), std::string::npos) << reports;
  EXPECT_NE(reports.find("File: other tone.wav"), std::string::npos) << reports;
  EXPECT_NE(reports.find("Format:         11025 Hz, 16 bits, 2 channels"), std::string::npos) << reports;
}

// Quick play starts the player with the quick-play switches of win.ini; the
// advanced player's "&Play" starts it with the dialog's switches and stays
// open. Both play the clip to its end and print the summary (/s) asked for.
TEST_F(MainWindowToolsTest, BothPlayButtonsPlayTheClipToItsEnd) {
  writeSetting(ini(), "MovraQuickPlay", " /f /s");
  writeSetting(ini(), "MovraPlay", " /s /f");
  auto window = openWindow();
  select(*window, {"my clip.mvr"});
  EXPECT_EQ(clickAndWait(*window, kPlayButtonId, 1), std::vector<int>{0}) << programsErr();
  EXPECT_NE(programsOut().find("All: 12 frames shown"), std::string::npos) << programsOut() << programsErr();

  bool stayedOpen = false;
  SeenDialog seen;
  answerNextDialog(seen, [&stayedOpen](QWidget& dialog) {
    press(dialog, 1);
    stayedOpen = dialog.isVisible();
    press(dialog, 2);
  });
  EXPECT_EQ(clickAndWait(*window, control::kAdvancedPlay, 1), std::vector<int>{0}) << programsErr();
  EXPECT_EQ(seen.name, "MOVRAPLAY");
  EXPECT_TRUE(stayedOpen);
  EXPECT_NE(programsOut().find("All: 12 frames shown"), std::string::npos) << programsOut() << programsErr();
  EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().text;
}

// The Pelko programs are not built: their run button says the program is
// missing, naming the file looked for.
TEST_F(MainWindowToolsTest, AProgramNotBuiltIsReportedMissing) {
  auto window = openWindow();
  select(*window, {"my clip.mvr"});
  SeenDialog seen;
  answerNextDialog(seen, [](QWidget& dialog) { press(dialog, 1); });
  EXPECT_EQ(clickAndWait(*window, control::kPelko, 1), std::vector<int>{});
  EXPECT_EQ(seen.name, "PLKCOMP");
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Error loading the Pelko Compressor.");
  EXPECT_EQ(boxes_.shown[0].detail, "Looked for the program " + programFolder() + "pelko in the folder " +
                                        programFolder() + ": there is no such program file.");
}

}  // namespace
}  // namespace frontend
