// Quick play over files in a temporary folder.
#include "frontend/model/quick_play.h"

#include <gtest/gtest.h>

#include "tests/frontend/model/fake_services.h"

namespace frontend {
namespace {

using Strings = std::vector<std::string>;

class QuickPlay : public ::testing::Test, protected testing::LaunchFixture {
 protected:
  // Names are resolved in the fixture folder, and each file's first bytes decide which player gets
  // it.
  QuickPlay() {
    write("clip.mvr", "MVRi....");
    write("my film.mvr", "MVRf....");
    write("old.plk", "PLK4....");
    write("beta.mvr", "MVRb....");
    write("still.bmp", "BM......");
  }
};

TEST_F(QuickPlay, ADoubleClickedHouseVideoFileStartsThePlayer) {
  EXPECT_EQ(quickPlay("clip.mvr", context), QuickPlayResult::Done);
  // The player line quotes the name, then adds /!, the /#77 switch and a trailing blank.
  EXPECT_EQ(commandLines(), Strings{"/zet/MovraPlay.exe \"clip.mvr\" /! /#77 "});
  EXPECT_EQ(starter.starts[0].workingFolder, folder.path().string());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(QuickPlay, AMixedSelectionGoesToEachPlayerAndTheDesktop) {
  EXPECT_EQ(quickPlay("\"clip.mvr\" \"old.plk\" \"still.bmp\" \"my film.mvr\"", context), QuickPlayResult::Done);
  // Files of one type share one command line in selection order, the house-video player starting
  // first; the bitmap goes to the desktop by its full path.
  EXPECT_EQ(commandLines(), (Strings{"/zet/MovraPlay.exe \"clip.mvr\" \"my film.mvr\" /! /#77 ",
                                     "/zet/PelkoPlw.exe \"old.plk\" /! /#77 "}));
  EXPECT_EQ(desktop.opened, Strings{folder.file("still.bmp")});
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(QuickPlay, ListsOldFilesAndFailures) {
  // A list file by either extension and in any case, even among other names, makes the caller open
  // the list editor, and nothing is started.
  EXPECT_EQ(quickPlay("films.LIST", context), QuickPlayResult::OpenListEditor);
  EXPECT_EQ(quickPlay("\"a.mvr\" \"films.lst\"", context), QuickPlayResult::OpenListEditor);
  EXPECT_TRUE(starter.starts.empty());

  // An old house video file is told about once and played by nothing.
  quickPlay("beta.mvr", context);
  EXPECT_EQ(boxes.texts(), Strings{"This Movra file uses an old or beta Movra file format - please re-Movra the "
                                   "original video file."});
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_TRUE(desktop.opened.empty());

  boxes.shown.clear();
  starter.succeeds = false;
  desktop.succeeds = false;
  // With every start and the desktop failing, the desktop failure is reported first, then each
  // player's, so one failure does not stop the rest.
  quickPlay("\"clip.mvr\" \"old.plk\" \"still.bmp\"", context);
  EXPECT_EQ(boxes.texts(),
            (Strings{"Error opening the file.", "Error loading the Movra player.", "Error loading the Pelko player."}));
  for (const MessageBox& box : boxes.shown) EXPECT_EQ(box.title, "Notice...");
}

}  // namespace
}  // namespace frontend
