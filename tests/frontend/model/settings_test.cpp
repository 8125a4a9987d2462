// The settings through win.ini: defaults, a file written on Windows, whole
// long switch strings, the order of writing back.
#include "frontend/model/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/profile.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

using zet::testing::readFile;
using zet::testing::TempDir;
using zet::testing::writeFile;

TEST(FrontendSettings, MissingOrUnreadableFileGivesTheDefaults) {
  TempDir folder;
  // A folder where the file should be cannot be read as one.
  std::filesystem::create_directory(folder.file("folder.ini"));
  for (const std::string& file : {folder.file("missing.ini"), folder.file("folder.ini")}) {
    const Settings settings = readSettings(file);
    EXPECT_EQ(settings.movraComp, "");
    EXPECT_EQ(settings.pelkoComp, "/l104");
    EXPECT_EQ(settings.pelkoMix, "/l104");
    EXPECT_EQ(settings.movraConv, "/z");
    EXPECT_EQ(settings.path, "");
    EXPECT_EQ(settings.x, 100);
    EXPECT_EQ(settings.y, 100);
    EXPECT_EQ(settings.width, 0);
    EXPECT_EQ(settings.height, 0);
  }
}

TEST(FrontendSettings, RoundTripThroughAWindowsWrittenWinIni) {
  TempDir folder;
  platform::testing::ScopedEnvironment environment;
  environment.set("ZET_WIN_INI", folder.file("win.ini"));
  const std::string file = platform::winIniPath();
  ASSERT_EQ(file, folder.file("win.ini"));
  writeFile(file,
            "[fonts]\r\nArial=arial.ttf\r\n\r\n[ZET VIDEO TOOLS]\r\nmovracomp=/q90 /k\r\nPATH=C:\\Movies\r\n"
            "x=-20\r\nw=640\r\nMovraConv=\r\nLastVersionCheckDate=2026-01-01\r\n");

  Settings settings = readSettings(file);
  EXPECT_EQ(settings.movraComp, "/q90 /k");
  EXPECT_EQ(settings.path, "C:\\Movies");
  EXPECT_EQ(settings.x, -20);
  EXPECT_EQ(settings.width, 640);
  EXPECT_EQ(settings.movraConv, "");  // present and empty is not missing
  EXPECT_EQ(settings.pelkoComp, "/l104");

  // Longer than the 255 characters a switch string once held, with a quoted
  // value across that point, and one that a plain write would lose quotes of.
  const std::string longSwitches = "/t\"" + std::string(300, 'a') + "\" /x";
  settings.movraPlay = longSwitches;
  settings.pelkoPlay = "\"hint\" /b \"title\"";
  settings.path = "/home/user/My Movies";
  settings.height = 480;
  ASSERT_TRUE(writeSettings(file, settings));

  const Settings back = readSettings(file);
  EXPECT_EQ(back.movraPlay, longSwitches);
  EXPECT_EQ(back.pelkoPlay, "\"hint\" /b \"title\"");
  EXPECT_EQ(back.path, "/home/user/My Movies");
  EXPECT_EQ(back.movraComp, "/q90 /k");
  EXPECT_EQ(back.height, 480);
  EXPECT_EQ(back.x, -20);

  // Keys keep their spelling and the file its line ends; other sections and
  // keys stay.
  const std::string text = readFile(file);
  EXPECT_NE(text.find("movracomp=/q90 /k\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PATH=/home/user/My Movies\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[fonts]\r\nArial=arial.ttf\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("LastVersionCheckDate=2026-01-01\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\r\r"), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST(FrontendSettings, NewKeysAreWrittenInTheirOrder) {
  TempDir folder;
  const std::string file = folder.file("win.ini");
  ASSERT_TRUE(writeSettings(file, Settings{}));
  EXPECT_EQ(readFile(file),
            "[Zet Video Tools]\nPath=\nMovraComp=\nMovraMix=\nPelkoComp=/l104\nPelkoMix=/l104\nMovraPlay=\n"
            "PelkoPlay=\nMovraConv=/z\nX=100\nY=100\nW=0\nH=0\n");
}

}  // namespace
}  // namespace frontend
