// RunTool with a fake starter, and starting real programs by the program-name
// rule from a temporary program folder.
#include "frontend/model/run_tool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "frontend/model/program_start.h"
#include "tests/frontend/model/fake_services.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

using testing::FixedKeyboard;
using testing::RecordingBoxes;
using testing::RecordingClipboard;
using testing::RecordingStarter;
using zet::testing::readFile;
using zet::testing::TempDir;
using zet::testing::writeFile;

TEST(ProgramName, LowerCaseWithoutExe) {
  const std::pair<const char*, const char*> cases[] = {
      {"Movra.EXE", "movra"},
      {"MovraConv.EXE", "movraconv"},
      {"MovraMix.EXE", "movramix"},
      {"MovraPlay.exe", "movraplay"},
      {"MovraPlay", "movraplay"},
      {"/opt/zet/ZetInfo.EXE", "zetinfo"},
      {"C:\\Zet\\ZetSIw.EXE", "zetsiw"},
      {"ZET2EXE.EXE", "zet2exe"},
      {"PelkoPw6", "pelkopw6"},
  };
  // The folder, written with '/' or '\\', and a final ".exe" in any case are removed and the rest
  // lowered; a name without the extension is only lowered.
  for (const auto& [windows, linux] : cases) EXPECT_EQ(linuxProgramName(windows), linux) << windows;
}

TEST(RunTool, StartsOrReportsTheToolByName) {
  RecordingStarter starter;
  RecordingBoxes boxes;
  RecordingClipboard clipboard;
  FixedKeyboard keyboard;
  ToolServices services{starter, boxes, clipboard, keyboard};
  // The /#4242 switch ends the command; the copy shown with a held key leaves it out.
  const std::string command = "/z/Movra.EXE \"in.avi\" \"out.mvr\" /q90 /#4242";

  // The command line goes to the starter as it is, together with the working folder.
  EXPECT_TRUE(runTool(command, "Movra Compressor", "/films", services));
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].commandLine, command);
  EXPECT_EQ(starter.starts[0].workingFolder, "/films");
  EXPECT_TRUE(boxes.shown.empty());

  starter.succeeds = false;
  EXPECT_FALSE(runTool(command, "Movra Compressor", "/films", services));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Error loading the Movra Compressor.");
  EXPECT_EQ(boxes.shown[0].title, "Notice...");
  // The box carries the starter's detail text below the message.
  EXPECT_EQ(boxes.shown[0].detail, "no such program");
}

TEST(RunTool, ShiftOrControlShowsAndCopiesTheCommandWithoutStarting) {
  RecordingStarter starter;
  RecordingBoxes boxes;
  RecordingClipboard clipboard;
  FixedKeyboard keyboard;
  // held makes the keyboard report Shift or Control as down.
  keyboard.held = true;
  ToolServices services{starter, boxes, clipboard, keyboard};

  // Nothing starts, so runTool returns false.
  EXPECT_FALSE(runTool("/z/Movra.EXE \"in.avi\" \"out.mvr\" /q90 /#4242", "Movra Compressor", "/films", services));
  EXPECT_TRUE(starter.starts.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "Movra Compressor command:");
  EXPECT_EQ(boxes.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(clipboard.texts, std::vector<std::string>{boxes.shown[0].text});
  // The shown and copied text drops the trailing /#4242 switch.
  EXPECT_EQ(boxes.shown[0].text, "/z/Movra.EXE \"in.avi\" \"out.mvr\" /q90");
}

// Waits for a detached program's record.
std::string waitForFile(const std::string& name) {
  // Polls up to 500 times at 10 ms, about five seconds, then waits 20 ms more; the scripts write a
  // .part file and rename it, so once the name exists the text is complete.
  for (int tries = 0; tries < 500 && !std::filesystem::exists(name); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return readFile(name);
}

TEST(PlatformProgramStarter, StartsTheProgramOfTheRuleInTheListFolder) {
  TempDir programs;
  TempDir films;
  const std::string exeFolder = programs.path().string() + '/';
  const std::string record = programs.file("record.txt");
  // The script records its working folder and each argument on its own line.
  writeFile(programs.file("movra"), "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" + record + ".part'\nmv '" +
                                        record + ".part' '" + record + "'\n");
  // owner_all lets the owner run the script, which is enough to start it.
  std::filesystem::permissions(programs.file("movra"), std::filesystem::perms::owner_all);

  PlatformProgramStarter starter(exeFolder);
  std::string detail;
  // Movra.EXE maps to the script "movra" in exeFolder; the quoted argument arrives as one argument
  // with its blank.
  ASSERT_TRUE(starter.start(exeFolder + "Movra.EXE \"my clip.avi\" \"out.mvr\" /#77", films.path().string(), detail))
      << detail;
  // The first line, from $PWD, shows that the program ran in the films folder.
  EXPECT_EQ(waitForFile(record), films.path().string() + "\nmy clip.avi\nout.mvr\n/#77\n");

  // Missing, and present but not executable: the detail names what was
  // looked for.
  writeFile(programs.file("zetinfo"), "not a program");
  const std::pair<const char*, const char*> failures[] = {{"ZetAna.EXE", "zetana"}, {"ZetInfo.EXE", "zetinfo"}};
  for (const auto& [windows, linux] : failures) {
    RecordingBoxes boxes;
    // The failure text is passed in, so both cases show the same message and only the detail
    // differs.
    EXPECT_FALSE(startOrReport(exeFolder + windows + " /#77", films.path().string(), "Error loading ZetAna.", starter,
                               boxes));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Error loading ZetAna.");
    EXPECT_EQ(boxes.shown[0].title, "Notice...");
    EXPECT_NE(boxes.shown[0].detail.find(exeFolder + linux), std::string::npos) << boxes.shown[0].detail;
    // The detail also names the folder searched.
    EXPECT_NE(boxes.shown[0].detail.find("in the folder " + exeFolder), std::string::npos);
  }
}

// A program folder with a blank, as an installation folder may have: the
// program is still found, and sees its own name whole with the arguments
// after it. The batch editor's texts name a program without its folder.
TEST(PlatformProgramStarter, StartsFromAProgramFolderWhoseNameHoldsABlank) {
  TempDir root;
  const std::string exeFolder = root.file("zet tools") + '/';
  std::filesystem::create_directory(exeFolder);
  const std::string record = root.file("record.txt");
  // $0 records the path the program was started by, so the test sees the full program name with
  // its blank.
  writeFile(exeFolder + "movraconv", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + ".part'\nmv '" +
                                         record + ".part' '" + record + "'\n");
  std::filesystem::permissions(exeFolder + "movraconv", std::filesystem::perms::owner_all);

  PlatformProgramStarter starter(exeFolder);
  const std::pair<std::string, std::string> cases[] = {
      {exeFolder + "MovraConv.EXE \"a b.mvr\" \"a b.avi\"  /z /#77",
       exeFolder + "movraconv\na b.mvr\na b.avi\n/z\n/#77\n"},
      {"MovraConv \"a b.mvr\" a.wav /v", exeFolder + "movraconv\na b.mvr\na.wav\n/v\n"},
  };
  for (const auto& [commandLine, arguments] : cases) {
    // The old record is removed so waitForFile cannot return the previous case's text.
    std::filesystem::remove(record);
    std::string detail;
    ASSERT_TRUE(starter.start(commandLine, root.path().string(), detail)) << detail;
    EXPECT_EQ(waitForFile(record), arguments) << commandLine;
  }
}

}  // namespace
}  // namespace frontend
