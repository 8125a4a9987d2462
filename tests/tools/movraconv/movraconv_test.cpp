// movraconv run as the front end starts it: a house video clip with sound,
// made by the test, converted with the dialog's own command lines (run form
// with the owner, batch form without) to an AVI file with sound, a PNG
// sequence, a WAV file and a flic, read back through media and sound input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/tools/common/tool_run_fixture.h"

namespace {

using nlohmann::json;
using zet::testing::readFile;
using zet::testing::ToolRun;

// The clip: 30 frames of 160x120 at 30 per second, with 16-bit mono sound.
constexpr int kFrames = 30;

class MovraconvTest : public zet::testing::ToolRunTest {
 protected:
  static void SetUpTestSuite() {
    setenv("ZET_AVI_CODEC", "DIB ", 1);
    makeScene(kFrames);
  }
  static std::string clip() { return sceneFile("clip.mvr"); }
  ToolRun movraconv(const std::string& arguments) { return runProgram(MOVRACONV_PATH, arguments); }
};

TEST_F(MovraconvTest, RunFormToAviKeepsPicturesAndSound) {
  std::filesystem::create_directory(file("out dir"));
  const std::string out = file("out dir/clip.avi");
  const ToolRun run = movraconv("\"" + clip() + "\" \"" + out + "\" /o /#4242");
  ASSERT_EQ(run.status, 0) << run.err;
  const json pictures = infoOf(MOVRA_FRAMES_PATH, out);
  EXPECT_EQ(pictures["frames"], kFrames);
  EXPECT_EQ(pictures["width"], 160);
  EXPECT_EQ(pictures["height"], 120);
  const json sound = infoOf(MOVRA_SOUND_PATH, out);
  const json source = infoOf(MOVRA_SOUND_PATH, clip());
  ASSERT_EQ(sound["opened"], true) << sound;
  EXPECT_EQ(sound["rate"], source["rate"]);
  EXPECT_EQ(sound["channels"], source["channels"]);
  // The whole track: the clip's sound is just short of its second of pictures.
  EXPECT_EQ(sound["length"], source["length"]) << sound;
  EXPECT_EQ(std::filesystem::directory_iterator(file("out dir"))->path().filename(), "clip.avi");
}

TEST_F(MovraconvTest, BatchFormToPngSequenceNumbersEveryFrame) {
  const ToolRun run = movraconv(clip() + " " + file("fr.png"));
  ASSERT_EQ(run.status, 0) << run.err;
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::string name = (frame < 10 ? "fr0" : "fr") + std::to_string(frame) + ".png";
    EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(file("fr30.png")));
  EXPECT_EQ(infoOf(MOVRA_FRAMES_PATH, file("fr??.png*0-29"))["frames"], kFrames);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST_F(MovraconvTest, SoundAloneToWav) {
  // The dialog with video unchecked: " /v", and a rate and format to convert to.
  const ToolRun run = movraconv("\"" + clip() + "\" \"" + file("clip.wav") + "\" /v /r11025 /b8 /c2 /#77");
  ASSERT_EQ(run.status, 0) << run.err;
  const json sound = infoOf(MOVRA_SOUND_PATH, file("clip.wav"));
  EXPECT_EQ(sound["type_name"], "Wave");
  EXPECT_EQ(sound["rate"], 11025);
  EXPECT_EQ(sound["bits"], 8);
  EXPECT_EQ(sound["channels"], 2);
  // The clip's 16-bit mono samples at 22050 Hz, half as many at 11025 Hz,
  // each as two bytes of 8-bit stereo.
  const int samples = infoOf(MOVRA_SOUND_PATH, clip())["length"].get<int>() / 2;
  EXPECT_EQ(sound["length"], samples / 2 * 2);
  EXPECT_EQ(std::filesystem::file_size(file("clip.wav")), 44u + samples / 2 * 2);
  expectOnly({"clip.wav"});
}

TEST_F(MovraconvTest, FlicTakesBuiltPalettes) {
  const ToolRun run = movraconv(clip() + " " + file("clip.flc") + " /s11 /e20");
  ASSERT_EQ(run.status, 0) << run.err;
  const json pictures = infoOf(MOVRA_FRAMES_PATH, file("clip.flc"));
  EXPECT_EQ(pictures["frames"], 10);
  EXPECT_EQ(pictures["width"], 160);
  EXPECT_EQ(pictures["bits"], 8);
  expectOnly({"clip.flc"});
}

TEST_F(MovraconvTest, FailuresShowTheMessageAndLeaveNothing) {
  const ToolRun missing = movraconv(file("none.mvr") + " " + file("a.avi"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Error opening"), std::string::npos) << missing.err;

  const ToolRun folder = movraconv(clip() + " " + file("no/such/folder/a.avi"));
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("Error creating"), std::string::npos) << folder.err;
  const ToolRun wave = movraconv(clip() + " " + file("no/such/folder/a.wav"));
  EXPECT_EQ(wave.status, 1);
  EXPECT_NE(wave.err.find("Error creating"), std::string::npos) << wave.err;

  zet::testing::writeFile(file("kept.avi"), "earlier");
  const ToolRun declined = movraconv(clip() + " " + file("kept.avi"));
  EXPECT_EQ(declined.status, 1);
  EXPECT_EQ(readFile(file("kept.avi")), "earlier");

  const ToolRun bad = movraconv(clip() + " " + file("b.avi") + " /v");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("Usage: movraconv"), std::string::npos) << bad.err;
  expectOnly({"kept.avi"});
}

// Ctrl-C with standard input not a terminal: exit 3, the existing output as
// it was, nothing under the output's names.
TEST_F(MovraconvTest, CtrlCCancelsAndKeepsTheExistingOutput) {
  // A still shown 5000 times: far longer than the test waits.
  ASSERT_EQ(movraconv(clip() + " " + file("still.png") + " /s1 /e1").status, 0);
  zet::testing::writeFile(file("long.lst"), file("still.png") + " /L5000\n");
  struct Case {
    const char* output;
    const char* existing;   // an earlier output that must stay
    const char* temporary;  // appears while the conversion runs
  };
  for (const Case c : {Case{"out.avi", "out.avi", "out.avi.tmp"}, Case{"fr.tga", "fr0000.tga", "fr0001.tga.tmp"}}) {
    zet::testing::writeFile(file(c.existing), "earlier");
    const auto stopped =
        interruptOnceExists(MOVRACONV_PATH, {file("long.lst"), file(c.output), "/o"}, file(c.temporary));
    EXPECT_TRUE(stopped.appeared) << c.output;
    EXPECT_EQ(stopped.status, 3) << c.output << ": " << stopped.err;
    EXPECT_EQ(readFile(file(c.existing)), "earlier") << c.output;
    expectOnly({c.existing, "still.png", "long.lst"});
    std::filesystem::remove(file(c.existing));
  }
}

}  // namespace
