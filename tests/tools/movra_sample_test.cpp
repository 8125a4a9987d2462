/*
 * Runs the movra-sample program as a user would, through runTool in a temporary folder, and checks
 * its exit statuses, its exact error lines and the first bytes of the files it writes. One test
 * copies the whole program folder to a new place. It then checks that the program looks for its
 * default photograph beside itself and resolves --photo from the current folder. The other test
 * checks that the program will not replace an existing output unasked, and will not write the clip
 * and its sound to one file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using zet::testing::readFile;

// The folder of programs works wherever it is copied: the default
// photograph comes from beside the program, --photo from the current
// folder, and no path of the source tree is built into the program.
TEST(MovraSampleTest, ACopyOfTheProgramFolderRunsTheDemo) {
  zet::testing::TempDir dir;
  // The space in the folder name means each command below works only if it quotes its paths.
  const fs::path copy = dir.path() / "moved bin";
  // copy_symlinks copies links inside the program folder as links rather than as the files they
  // point to.
  fs::copy(ZET_BIN_DIR, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const std::string sampleProgram = (copy / "movra-sample").string();
  // The program's bytes must not contain the source tree's media path, so the program cannot
  // depend on that path.
  EXPECT_EQ(readFile(sampleProgram).find(MOVRA_SAMPLE_SOURCE_MEDIA), std::string::npos);

  // DEMO_SCRIPT joins the next literal at compile time, so it must be a string literal; the copied
  // folder is passed in single quotes.
  const zet::testing::ToolRun demo = zet::testing::runTool("bash", DEMO_SCRIPT " '" + copy.string() + "'", dir);
  ASSERT_EQ(demo.status, 0) << demo.err;
  EXPECT_NE(demo.out.find("luma PSNR"), std::string::npos) << demo.out;

  fs::create_directory(dir.path() / "photos");
  // The photograph is kept as photos/mine.ppm before the copy's media folder is deleted, so a
  // later run can still use it through --photo.
  fs::copy_file(copy / "media" / "coffee.ppm", dir.path() / "photos" / "mine.ppm");
  fs::remove_all(copy / "media");
  const std::string clip = "'" + (dir.path() / "clip.y4m").string() + "' '" + (dir.path() / "clip.wav").string() + "'";
  // Without --photo the program fails, and its message names the moved folder's media path, which
  // shows it searched beside itself.
  const zet::testing::ToolRun missing = zet::testing::runTool("'" + sampleProgram + "'", clip, dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "movra-sample: cannot read " + (copy / "media" / "coffee.ppm").string() +
                             " as a binary PPM (P6) photograph\n");
  // The relative --photo path resolves only if the program reads it from the folder the shell
  // changed into.
  const zet::testing::ToolRun relative = zet::testing::runTool(
      "cd '" + dir.path().string() + "' && '" + sampleProgram + "'", clip + " --frames 2 --photo photos/mine.ppm", dir);
  EXPECT_EQ(relative.status, 0) << relative.err;
  EXPECT_EQ(readFile((dir.path() / "clip.y4m").string()).substr(0, 18), "YUV4MPEG2 W320 H24");
}

TEST(MovraSampleTest, OutputsFollowTheOverwriteRule) {
  zet::testing::TempDir dir;
  const std::string video = dir.file("clip.y4m"), sound = dir.file("clip.wav");
  // An existing sound file must stop the run before anything is written, as the absent video below
  // confirms.
  zet::testing::writeFile(sound, "kept");
  const zet::testing::ToolRun refused = zet::testing::runTool(MOVRA_SAMPLE_PATH, video + " " + sound, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "movra-sample: " + sound + " exists; give --overwrite to replace it\n");
  EXPECT_FALSE(fs::exists(video));
  const zet::testing::ToolRun same = zet::testing::runTool(MOVRA_SAMPLE_PATH, video + " " + video, dir);
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "movra-sample: the clip and its sound cannot both be " + video + "\n");
  const zet::testing::ToolRun replaced =
      zet::testing::runTool(MOVRA_SAMPLE_PATH, video + " " + sound + " --frames 1 --overwrite", dir);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(readFile(sound).substr(0, 4), "RIFF");
}

}  // namespace
