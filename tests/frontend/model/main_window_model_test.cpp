// The main window's model with every service faked: which button does what,
// the first showing, and the settings written at the end.
#include "frontend/model/main_window_model.h"

#include <gtest/gtest.h>

#include "frontend/model/file_filters.h"
#include "frontend/model/version_check.h"
#include "tests/frontend/model/fake_services.h"
#include "tests/support/executable_fixture.h"

namespace frontend {
namespace {

using Strings = std::vector<std::string>;

struct OpenedDialog {
  ToolDialog dialog;
  std::string selection;
  std::string switches;  // the stored switches as the dialog found them
  // Tells a null storedSwitches apart from an empty one, which switches alone cannot.
  bool hasSwitches;
};

class RecordingDialogs final : public ToolDialogs {
 public:
  std::vector<OpenedDialog> opened;
  // Opens nothing; storedSwitches is dereferenced only when set, and a null pointer is recorded as
  // an empty text with hasSwitches false.
  void open(const ToolDialogRequest& request) override {
    opened.push_back({request.dialog, request.selection, request.storedSwitches ? *request.storedSwitches : "",
                      request.storedSwitches != nullptr});
  }
};

class UnusedChannel final : public LocalChannel {
 public:
  // Answers every send with the same fixed value whatever the arguments.
  std::optional<std::int64_t> send(const std::string&, const platform::LocalMessage&, int) override { return 17476; }
};

class MainWindow : public ::testing::Test, protected testing::LaunchFixture {
 protected:
  // The settings file names the temporary folder as Path and holds MovraPlay=/f; the executable
  // carries its movie at offset 3000, which the first-showing test relies on.
  MainWindow() {
    write("clip.mvr", "MVRi....");
    write("old.plk", "PLK4....");
    const zet::testing::Bytes program = zet::testing::makeExecutable(false, {u"/L:3000~~~~"}, 3000);
    write("Movie.exe", std::string(program.begin(), program.end()) + "MVRi and the movie");
    zet::testing::writeFile(ini(), "[Zet Video Tools]\nPath=" + folder.path().string() +
                                       "\nMovraPlay=/f\nLastVersionCheckDate=2000-01-01\n");
    calendar.date = {2027, 1, 5};
  }

  std::string ini() const { return folder.file("win.ini"); }
  // An empty site turns off the version check and the web-site buttons; each call builds a fresh
  // model over the same settings file, which is how the closing test reads back what was written.
  MainWindowModel model(const std::string& site = "") {
    return MainWindowModel({"/zet/", ini(), 77, site, "0.1", "2026-01-01"}, services);
  }

  testing::RecordingClipboard clipboard;
  testing::FixedKeyboard keyboard;
  testing::FixedCalendar calendar;
  UnusedChannel channel;
  RecordingDialogs dialogs;
  // The services hold references to the members above and to the fixture's boxes, starter and
  // desktop, so they are declared last.
  FrontendServices services{boxes, starter, desktop, clipboard, keyboard, calendar, channel, dialogs};
};

TEST_F(MainWindow, ButtonsOpenTheirDialogsWithTheirSettings) {
  MainWindowModel window = model();
  struct Case {
    int control;
    const char* selection;
    ToolDialog dialog;
    const char* switches;
  };
  // MovraPlay=/f is read from the settings file while the other switches, which the file does not
  // hold, come from the model itself; the mixer dialog is chosen by the type of the selected file.
  const Case cases[] = {
      {control::kMovra, "clip.avi", ToolDialog::MovraCompressor, ""},
      {control::kPelko, "clip.avi", ToolDialog::PelkoCompressor, "/l104"},
      {control::kMixInSound, "old.plk", ToolDialog::PelkoMixer, "/l104"},
      {control::kMixInSound, "clip.mvr", ToolDialog::MovraMixer, ""},
      {control::kConvert, "clip.mvr", ToolDialog::Converter, "/z"},
      {control::kAdvancedPlay, "clip.mvr", ToolDialog::MovraPlayer, "/f"},
      {control::kListFiles, "\"a.bmp\" \"b.bmp\"", ToolDialog::ListEditor, ""},
  };
  for (const Case& c : cases) {
    dialogs.opened.clear();
    EXPECT_EQ(window.press(c.control, c.selection), MainWindowModel::Next::StayOpen);
    ASSERT_EQ(dialogs.opened.size(), 1u) << c.control;
    EXPECT_EQ(dialogs.opened[0].dialog, c.dialog) << c.control;
    EXPECT_EQ(dialogs.opened[0].switches, c.switches) << c.control;
  }
  // opened[0] is left from the last case, the list editor, which gets the selection unchanged and
  // no stored switches at all.
  EXPECT_EQ(dialogs.opened[0].selection, "\"a.bmp\" \"b.bmp\"");
  EXPECT_FALSE(dialogs.opened[0].hasSwitches);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindow, ButtonsThatStartProgramsOrShowBoxes) {
  MainWindowModel window = model();
  window.press(control::kSystemInfo, "");
  window.press(control::kFileInfo, "clip.mvr");
  window.press(control::kAnalyze, "clip.mvr");
  window.press(control::kBatch, "Nightly.zlst");
  EXPECT_EQ(commandLines(), (Strings{"/zet/ZetSIw.EXE /#77", "/zet/ZetInfo.EXE /#77 \"clip.mvr\"",
                                     "/zet/ZetAna.EXE \"clip.mvr|0\"", "/zet/ZetBatch.EXE \"Nightly.zlst\" /#77"}));
  // Every program starts in the window's path, the Path read from the settings file.
  for (const testing::RecordingStarter::Start& start : starter.starts) EXPECT_EQ(start.workingFolder, window.path());

  window.press(control::kAbout, "");
  window.press(control::kHelp, "");
  window.press(control::kQuestions, "");
  window.press(control::kNewVersion, "");
  ASSERT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(boxes.shown[0].title, "About Zet Video Tools...");
  // Without a site, each of the three web buttons shows kNoWebSite instead of opening a page.
  EXPECT_EQ(boxes.texts(), (Strings{boxes.shown[0].text, kNoWebSite, kNoWebSite, kNoWebSite}));
  EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(MainWindow, FirstShowingPlaysTheCommandLinesFileThenChecksTheVersion) {
  MainWindowModel quiet = model();
  EXPECT_EQ(quiet.firstShown("Movie.exe"), MainWindowModel::Next::StayOpen);
  ASSERT_EQ(dialogs.opened.size(), 1u);
  EXPECT_EQ(dialogs.opened[0].dialog, ToolDialog::MovraPlayer);
  // The command-line file is a self-playing executable, so the player gets the name with its movie
  // offset after '|' and the embedded switches /L, while the stored /f is left unchanged.
  EXPECT_EQ(dialogs.opened[0].selection, "\"Movie.exe|3000\"");
  EXPECT_EQ(dialogs.opened[0].switches, "/L");
  EXPECT_EQ(quiet.settings().movraPlay, "/f");
  EXPECT_TRUE(boxes.shown.empty());  // no site: no version check

  // A list file, recognized without regard to case, goes to the list editor, and so does a
  // selection holding one among other names, without starting anything.
  quiet.firstShown("films.LST");
  EXPECT_EQ(dialogs.opened.back().dialog, ToolDialog::ListEditor);
  quiet.play("\"clip.mvr\" \"films.list\"");
  EXPECT_EQ(dialogs.opened.back().dialog, ToolDialog::ListEditor);
  EXPECT_TRUE(starter.starts.empty());

  // With a site and Yes queued for the version question, the first showing opens the site's page
  // with the current version and asks the window to close.
  boxes.answers = {BoxAnswer::Yes};
  MainWindowModel checking = model("https://zet.example");
  EXPECT_EQ(checking.firstShown(""), MainWindowModel::Next::Close);
  EXPECT_EQ(desktop.opened, Strings{"https://zet.example/scripts/movraver.asp?ver=0.1"});
}

TEST_F(MainWindow, ClosingWritesTheSettingsWithThePlacement) {
  MainWindowModel window = model();
  // The path set here and the placement given to close are both written to the settings file, and
  // the untouched MovraPlay value survives.
  window.setPath("/films/new");
  window.close({10, 20, 800, 600});
  MainWindowModel again = model();
  EXPECT_EQ(again.path(), "/films/new");
  EXPECT_EQ(again.settings().movraPlay, "/f");
  EXPECT_EQ(again.settings().x, 10);
  EXPECT_EQ(again.settings().height, 600);
}

}  // namespace
}  // namespace frontend
