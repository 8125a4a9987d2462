/*
 * Tests varnel's command-line mode. wantsCommandLineMode decides from the arguments whether the
 * window is skipped, and runCommandLineMode carries out --list, --help and --create on profiles
 * saved in a temporary program folder. Its text goes to two string streams rather than the
 * console. SetUp writes the folders and two profiles, and run clears both streams before each call
 * so every check sees only that call's output. The failure table shows the exit codes: 0 for
 * success, 1 when the work fails, and 2 for usage errors.
 */
#include "varnel/command_line_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "varnel/profile_store.h"
#include "tests/varnel/support/synthetic_sprite_set.h"
#include "tests/support/temp_dir.h"

namespace varnel {
namespace {

class CommandLineModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two profiles share source and output files and differ only in name and UnitType, 3 and
    // 6. The failure table shows Celatid then has no frame layout. No sprite files exist until a
    // test writes them.
    folders_ = testing::writeProgramFolders(dir_.path().string());
    std::filesystem::create_directories(dir_.file("sprites"));
    std::filesystem::create_directories(dir_.file("out"));
    UnitProfile civilian;
    civilian.Name = "Civilian";
    civilian.UnitType = 3;
    civilian.SourceFile = dir_.file("sprites/civ000.bmp");
    civilian.OutputFile = dir_.file("out/civ0000.bmp");
    UnitProfile celatid = civilian;
    celatid.Name = "Celatid";
    celatid.UnitType = 6;
    ASSERT_TRUE(saveProfiles(folders_.ProfilesIni, folders_.ProfilesOld, {civilian, celatid}, 0).ok());
  }

  int run(const std::vector<std::string>& arguments) {
    // Both streams are emptied so output from an earlier run in the same test cannot satisfy a
    // later check.
    out_.str("");
    err_.str("");
    return runCommandLineMode(arguments, folders_, out_, err_);
  }

  zet::testing::TempDir dir_;
  VarnelFolders folders_;
  std::ostringstream out_;
  std::ostringstream err_;
};

// Any argument at all selects command-line mode, even Qt's "-platform offscreen", which the
// failure table shows is then refused as an unknown option.
TEST_F(CommandLineModeTest, OnlyNoArgumentsAtAllOpenTheWindow) {
  EXPECT_TRUE(wantsCommandLineMode({"--list"}));
  EXPECT_TRUE(wantsCommandLineMode({"-platform", "offscreen"}));
  EXPECT_FALSE(wantsCommandLineMode({}));
}

// There are three messages: the profiles listed in saved order, no file at all, and a file saved
// with no profiles.
TEST_F(CommandLineModeTest, ListsTheProfilesInFileOrderAndSaysWhere) {
  EXPECT_EQ(run({"--list"}), 0);
  EXPECT_EQ(out_.str(), "Profiles in \"" + folders_.ProfilesIni + "\":\nCivilian\nCelatid\n");

  std::filesystem::remove(folders_.ProfilesIni);
  EXPECT_EQ(run({"--list"}), 0);
  EXPECT_EQ(out_.str(), "No profiles in \"" + folders_.ProfilesIni + "\": there is no such file.\n");
  ASSERT_TRUE(saveProfiles(folders_.ProfilesIni, folders_.ProfilesOld, {}, 0).ok());
  EXPECT_EQ(run({"--list"}), 0);
  EXPECT_EQ(out_.str(), "No profiles in \"" + folders_.ProfilesIni + "\".\n");
}

TEST_F(CommandLineModeTest, HelpNamesTheFolderInUse) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.str().find("Usage: varnel"), std::string::npos);
  EXPECT_NE(out_.str().find("kept in \"" + folders_.AppFolder + "\""), std::string::npos) << out_.str();
}

// writeSpriteSet fills the civ source frames. The total of 130 is 8 + 64 + 48 + 9 + 1. Here
// "--palette none" is accepted, while "--palette vga" is refused below.
TEST_F(CommandLineModeTest, CreatesTheSequencesOfAProfile) {
  testing::writeSpriteSet(dir_.file("sprites/civ"), true);
  ASSERT_EQ(run({"--create", "Civilian", "--no-bg", "--palette", "none"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "Stand: 8 frames\nWalk: 64 frames\nFire: 48 frames\nDie: 9 frames\nDead body: 1 frame\n"
            "Wrote 130 frames of \"Civilian\" to \"" +
                dir_.file("out") + "\".\n");
  EXPECT_TRUE(std::filesystem::exists(dir_.file("out/civ0128.bmp")));
}

TEST_F(CommandLineModeTest, FailuresGoToTheErrorStreamWithANonZeroCode) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* expected;
  };
  // A missing profile, a profile without a frame layout, or missing source sprites give 1. Unknown
  // options, a missing profile name, extra arguments or a bare word give 2. Civilian reports "does
  // not exist" because this test wrote no sprites.
  for (const Case& c : {Case{{"--create", "Nobody"}, 1, "no profile named \"Nobody\""},
                        Case{{"--create", "Celatid"}, 1, "no frame layout"},
                        Case{{"--create", "Civilian"}, 1, "does not exist"},
                        Case{{"--create", "Civilian", "--palette", "vga"}, 2, "unknown option \"--palette\""},
                        Case{{"--create", "Civilian", "--fast"}, 2, "unknown option \"--fast\""},
                        Case{{"--create"}, 2, "needs the name of a profile"},
                        Case{{"--list", "extra"}, 2, "Usage"},
                        Case{{"-platform", "offscreen"}, 2, "unknown option \"-platform\""},
                        Case{{"Muton"}, 2, "Usage"}}) {
    EXPECT_EQ(run(c.arguments), c.code) << c.arguments.at(0);
    EXPECT_NE(err_.str().find(c.expected), std::string::npos) << err_.str();
  }
  // None of the failing runs wrote the first output frame.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("out/civ0000.bmp")));
}

}  // namespace
}  // namespace varnel
