// movra run as the front end starts it: a numbered PNG sequence made from a
// photograph of the sample scene, and a clip with sound, compressed with the
// dialog's own command lines and read back with movra-dump.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "tests/tools/common/tool_run_fixture.h"

namespace {

using nlohmann::json;
using zet::testing::readFile;
using zet::testing::runTool;
using zet::testing::ToolRun;

class MovraTest : public zet::testing::ToolRunTest {
 protected:
  static void SetUpTestSuite() {
    // 20 frames of 160x120 over the photograph with a chord; the clip keeps
    // the sound, its frames become fr00.png to fr19.png.
    ASSERT_NO_FATAL_FAILURE(makeScene(20));
    ASSERT_EQ(runTool(MOVRA_CONVERT_PATH, sceneFile("clip.mvr") + " " + sceneFile("fr.png"), *scene_).status, 0);
  }
  ToolRun movra(const std::string& arguments) { return runProgram(MOVRA_PATH, arguments); }
  json info(const std::string& movie) { return infoOf(MOVRA_DUMP_PATH, movie); }
};

TEST_F(MovraTest, RunFormWithAHintFileCompressesThePngSequence) {
  // The front end's hint file lies in the temporary folder and is gone after.
  const std::string hints = file("hint1");
  zet::testing::writeFile(hints, "1,5,20000;11,20,,2,1");
  std::filesystem::create_directory(file("out dir"));
  const std::string out = file("out dir/clip.mvr");
  const ToolRun compressed = runProgram("TMPDIR=" + dir_.path().string() + " " + MOVRA_PATH,
                                 "\"" + sceneFile("fr??.png*0-19") + "\" \"" + out +
                                     "\" /d400000 /m3.0 /l4 /p8 /@\"*" + hints + "\" /#4242");
  ASSERT_EQ(compressed.status, 0) << compressed.err;
  EXPECT_FALSE(std::filesystem::exists(hints));
  const json movie = info(out);
  EXPECT_EQ(movie["header"]["frames"], 20);
  EXPECT_EQ(movie["header"]["width"], 160);
  EXPECT_EQ(movie["header"]["height"], 120);
  EXPECT_EQ(movie["header"]["tracks"], 0);  // pictures have no sound
  EXPECT_EQ(movie["index"]["key_frames"], 2);  // the first frame and the hint's at 11
  EXPECT_EQ(std::filesystem::directory_iterator(file("out dir"))->path().filename(), "clip.mvr");
}

TEST_F(MovraTest, BatchFormKeepsTheSoundAndHalvesForTheScaleMode) {
  const std::string out = file("half.mvr");
  const ToolRun run = movra("\"" + sceneFile("clip.mvr") + "\" \"" + out + "\" /d400000 /m3.0 /l4 /p8 /i1 /j30");
  ASSERT_EQ(run.status, 0) << run.err;
  const json movie = info(out);
  EXPECT_EQ(movie["header"]["frames"], 20);
  EXPECT_EQ(movie["header"]["height"], 60);
  EXPECT_EQ(movie["flags"]["scale_mode"], 1);
  EXPECT_EQ(movie["display"]["height"], 120);
  ASSERT_EQ(movie["tracks"].size(), 1u);
  const json source = info(sceneFile("clip.mvr"))["tracks"][0];
  EXPECT_EQ(movie["tracks"][0]["sample_rate"], source["sample_rate"]);
  EXPECT_EQ(movie["tracks"][0]["output_bytes"], source["output_bytes"]);
  const ToolRun sound = runProgram(MOVRA_DUMP_PATH, "audio \"" + out + "\" 0 " + file("sound.pcm"));
  ASSERT_EQ(sound.status, 0) << sound.err;
  // 20 frames at 30 per second of 16-bit mono 22050 Hz.
  EXPECT_EQ(std::filesystem::file_size(file("sound.pcm")), 20u * 22050 / 30 * 2);

  // /l-1: no sound track.
  ASSERT_EQ(movra("\"" + sceneFile("clip.mvr") + "\" " + file("mute.mvr") + " /l-1").status, 0);
  EXPECT_EQ(info(file("mute.mvr"))["header"]["tracks"], 0);
}

TEST_F(MovraTest, FailuresAndRefusalsLeaveNothingBehind) {
  const ToolRun missing = movra(file("none.avi") + " " + file("a.mvr"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Error opening"), std::string::npos) << missing.err;

  const ToolRun folder = movra(sceneFile("clip.mvr") + " " + file("no/such/folder/a.mvr"));
  EXPECT_EQ(folder.status, 1);
  EXPECT_FALSE(folder.err.empty());

  zet::testing::writeFile(file("kept.mvr"), "earlier");
  const ToolRun declined = movra(sceneFile("clip.mvr") + " " + file("kept.mvr"));
  EXPECT_EQ(declined.status, 1);
  EXPECT_NE(declined.err.find("exists, overwrite?"), std::string::npos) << declined.err;
  EXPECT_EQ(readFile(file("kept.mvr")), "earlier");

  const ToolRun bad = movra(sceneFile("clip.mvr") + " " + file("b.mvr") + " /d0");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("data rate /d"), std::string::npos) << bad.err;
  const ToolRun malformed = movra(sceneFile("clip.mvr") + " " + file("b.mvr") + " /@1,x");
  EXPECT_EQ(malformed.status, 2);
  EXPECT_NE(malformed.err.find("\"1,x\""), std::string::npos) << malformed.err;
  expectOnly({"kept.mvr"});
}

TEST_F(MovraTest, CtrlCCancelsAndKeepsTheExistingOutput) {
  // A still shown 5000 times: far longer than the test waits.
  zet::testing::writeFile(file("long.lst"), sceneFile("fr00.png") + " /L5000\n");
  const std::string out = file("out.mvr");
  zet::testing::writeFile(out, "earlier");
  // The encoder is running once its temporary output exists.
  const auto stopped = interruptOnceExists(MOVRA_PATH, {file("long.lst"), out, "/o"}, out + ".tmp");
  EXPECT_TRUE(stopped.appeared);
  EXPECT_EQ(stopped.status, 3) << stopped.err;
  EXPECT_EQ(readFile(out), "earlier");
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

TEST_F(MovraTest, HelpListsTheSwitches) {
  const ToolRun help = movra("/?");
  EXPECT_EQ(help.status, 0);
  for (const char* item : {"/dN", "/mF", "/lN", "/pN", "/kN", "/jN", "/iN", "/zN", "/@TEXT", "Exit status"}) {
    EXPECT_NE(help.out.find(item), std::string::npos) << item;
  }
}

}  // namespace
