// movramix run as the front end starts it: sound mixed into, replacing and
// removed from a house video made in the test, read back with movra-dump.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"
#include "tests/tools/common/tool_run_fixture.h"

namespace {

using nlohmann::json;
using zet::testing::readFile;
using zet::testing::ToolRun;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

class MovramixTest : public zet::testing::ToolRunTest {
 protected:
  static void SetUpTestSuite() {
    // 20 frames of 160x120 at 30 per second with a 22050 Hz mono track (id 0).
    makeScene(20);
    // A second of stereo at 44100 Hz, and a fifth of a second to loop.
    zet::testing::writeWav(sceneFile("stereo.wav"), 44100, 2, 16, 1.0);
    zet::testing::writeWav(sceneFile("short.wav"), 22050, 1, 16, 0.2);
  }
  ToolRun movramix(const std::string& arguments) { return runProgram(MOVRAMIX_PATH, arguments); }
  json info(const std::string& movie) { return infoOf(MOVRA_DUMP_PATH, movie); }
  // The decoded samples of the track at `index`.
  std::vector<std::int16_t> samples(const std::string& movie, int index) {
    const std::string pcm = file("track.pcm");
    std::filesystem::remove(pcm);
    const ToolRun dumped =
        runProgram(MOVRA_DUMP_PATH, "audio " + quoted(movie) + " " + std::to_string(index) + " " + pcm);
    EXPECT_EQ(dumped.status, 0) << dumped.err;
    const std::string bytes = readFile(pcm);
    std::vector<std::int16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
  }
};

double meanMagnitude(const std::vector<std::int16_t>& values, std::size_t first, std::size_t count) {
  double sum = 0;
  for (std::size_t i = first; i < first + count; ++i) sum += std::abs(values.at(i));
  return sum / static_cast<double>(count);
}

TEST_F(MovramixTest, MixesANewTrackInThenReplacesIt) {
  // The run form: a new track 1 beside the compressor's track 0.
  const std::string mixed = file("mixed clip.mvr");
  ToolRun run = movramix(quoted(sceneFile("clip.mvr")) + " " + quoted(sceneFile("stereo.wav")) + " " + quoted(mixed) +
                         " /t1 /l4 /#4242");
  ASSERT_EQ(run.status, 0) << run.err;
  json movie = info(mixed);
  EXPECT_EQ(movie["header"]["frames"], 20);
  ASSERT_EQ(movie["tracks"].size(), 2u);
  EXPECT_EQ(movie["tracks"][0], info(sceneFile("clip.mvr"))["tracks"][0]);
  EXPECT_EQ(movie["tracks"][1]["id"], 1);
  EXPECT_EQ(movie["tracks"][1]["sample_rate"], 44100);
  EXPECT_EQ(movie["tracks"][1]["channels"], 2);
  // 20 frames at 30 per second of 16-bit stereo at 44100 Hz.
  EXPECT_EQ(samples(mixed, 1).size() * 2, 20u * 44100 / 30 * 4);

  // The batch form: track 1 replaced in another output, converted to 22050
  // Hz mono, announced as 8-bit.
  const std::string replaced = file("replaced.mvr");
  run = movramix(quoted(mixed) + " " + quoted(sceneFile("stereo.wav")) + " " + replaced + " /l4 /t1 /r22050 /b8 /c1");
  ASSERT_EQ(run.status, 0) << run.err;
  movie = info(replaced);
  ASSERT_EQ(movie["tracks"].size(), 2u);
  EXPECT_EQ(movie["tracks"][1]["id"], 1);
  EXPECT_EQ(movie["tracks"][1]["sample_rate"], 22050);
  EXPECT_EQ(movie["tracks"][1]["channels"], 1);
  EXPECT_EQ(movie["tracks"][1]["bits"], 8);
  expectOnly({"mixed clip.mvr", "replaced.mvr", "track.pcm"});
}

TEST_F(MovramixTest, ADashRemovesTheTrackIntoTheInputsOwnName) {
  const std::string own = file("own.mvr");
  std::filesystem::copy_file(sceneFile("clip.mvr"), own);
  const json before = info(own);
  // Without /o the existing output is asked about; nobody answers: No.
  ToolRun run = movramix(own + " - " + own + " /t0");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(own), readFile(sceneFile("clip.mvr")));

  run = movramix(own + " - " + own + " /t0 /o");
  ASSERT_EQ(run.status, 0) << run.err;
  const json after = info(own);
  EXPECT_EQ(after["header"]["tracks"], 0);
  EXPECT_EQ(after["header"]["frames"], before["header"]["frames"]);
  EXPECT_LT(std::filesystem::file_size(own), std::filesystem::file_size(sceneFile("clip.mvr")));

  // And a track mixed back into the same name.
  run = movramix(own + " " + sceneFile("stereo.wav") + " " + own + " /o");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(info(own)["tracks"][0]["sample_rate"], 44100);
  expectOnly({"own.mvr"});
}

TEST_F(MovramixTest, LoopAndDelayShapeTheNewSound) {
  // The fifth of a second ends the track early unless looped; /n-300
  // starts it after 0.3 seconds of silence. The clip lasts 0.67 seconds.
  const std::string once = file("once.mvr");
  const std::string looped = file("looped.mvr");
  ASSERT_EQ(movramix(sceneFile("clip.mvr") + " " + sceneFile("short.wav") + " " + once + " /n-300").status, 0);
  ASSERT_EQ(movramix(sceneFile("clip.mvr") + " " + sceneFile("short.wav") + " " + looped + " /n-300 /p").status, 0);
  const std::vector<std::int16_t> a = samples(once, 0);
  const std::vector<std::int16_t> b = samples(looped, 0);
  const std::size_t tenth = 2205;
  ASSERT_EQ(b.size(), 20u * 22050 / 30);
  ASSERT_GE(a.size(), 5 * tenth);
  EXPECT_LT(a.size(), 6 * tenth);
  EXPECT_LT(meanMagnitude(a, 0, tenth * 2), 50);              // the delay
  EXPECT_GT(meanMagnitude(a, tenth * 4, tenth), 500);         // the sound
  EXPECT_LT(meanMagnitude(b, 0, tenth * 2), 50);
  EXPECT_GT(meanMagnitude(b, b.size() - tenth, tenth), 500);  // looped on
}

TEST_F(MovramixTest, FailuresAndRefusalsLeaveNothingBehind) {
  const ToolRun missing = movramix(sceneFile("clip.mvr") + " " + file("none.wav") + " " + file("a.mvr"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(missing.err.empty());

  const ToolRun notMovra = movramix(sceneFile("stereo.wav") + " " + sceneFile("short.wav") + " " + file("b.mvr"));
  EXPECT_EQ(notMovra.status, 1);
  EXPECT_NE(notMovra.err.find("Input file isn't a Movra file."), std::string::npos) << notMovra.err;

  const ToolRun nonSound = movramix(sceneFile("clip.mvr") + " " + sceneFile("short.wav") + " " + file("c.mvr") + " /y5");
  EXPECT_EQ(nonSound.status, 2);
  EXPECT_NE(nonSound.err.find("non-sound"), std::string::npos) << nonSound.err;
  expectOnly({});
}

TEST_F(MovramixTest, CtrlCCancelsAndKeepsTheExistingOutput) {
  // 2000 small frames with the tone looped under them: the mix lasts far
  // longer than the signal takes to arrive.
  ASSERT_NO_FATAL_FAILURE(zet::testing::makeSceneClip(dir_, "long", 2000, "32x24", false));
  const std::string out = file("out.mvr");
  zet::testing::writeFile(out, "earlier");
  // The mix is running once its temporary output exists.
  const auto stopped =
      interruptOnceExists(MOVRAMIX_PATH, {file("long.mvr"), sceneFile("short.wav"), out, "/o", "/p"}, out + ".tmp");
  EXPECT_TRUE(stopped.appeared);
  EXPECT_EQ(stopped.status, 3) << stopped.err;
  EXPECT_EQ(readFile(out), "earlier");
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

}  // namespace
