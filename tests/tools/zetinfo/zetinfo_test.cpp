// zetinfo run as the front end runs it: --json on a house video file with
// sound (against movra-dump info's object), a PNG picture, a WAV file and a
// file nothing reads; the text on standard output without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/media_fixtures.h"
#include "tests/tools/common/tool_run_fixture.h"
#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/png.h"

namespace {

using Json = nlohmann::ordered_json;
using zet::testing::ToolRun;

// The record fields media input shows, in the record's order.
const char* const kRecordFields[] = {
    "name",          "type_name",     "true_color",  "want_alpha",   "type",          "width",
    "height",        "source_width",  "source_height", "has_sound",  "has_alpha",     "flags",
    "rate_code",     "rate_num",      "rate_den",    "play_num",     "play_den",      "source_num",
    "source_den",    "frames",        "frames_read", "output_frames", "output_frame", "scaled_width",
    "scaled_height", "bits",          "frame_bytes", "file_size",    "source_frames", "last_frame",
    "palette_changed"};

// ToolRunTest supplies file() and runProgram, and info runs the zetinfo program with one argument
// string. The callers wrap names with blanks, such as "clip one.mvr", in single quotes so each
// stays one argument.
class ZetInfoTest : public zet::testing::ToolRunTest {
 protected:
  ToolRun info(const std::string& arguments) { return runProgram(ZETINFO_PATH, arguments); }
};

TEST_F(ZetInfoTest, JsonOfAHouseVideoFileWithSound) {
  // This builds a 32 x 16 picture stream of 10 frames at 10:1, and a stereo 16-bit 22050 Hz WAV.
  // The report's frames of 10 and duration of 1.000 s follow from these values.
  zet::testing::writeY4m(file("in.y4m"), 32, 16, 10, "420jpeg", "10:1");
  zet::testing::writeWav(file("in.wav"), 22050, 2, 16, 1.0);
  const std::string movie = file("clip one.mvr");
  const ToolRun compressed =
      runProgram(MOVRA_COMPRESS_PATH, "--quiet --wav " + file("in.wav") + " " + file("in.y4m") + " '" + movie + "'");
  ASSERT_EQ(compressed.status, 0) << compressed.err;

  const ToolRun reported = info("'/#4242' '" + movie + "' --json");
  ASSERT_EQ(reported.status, 0) << reported.err;
  const Json report = Json::parse(reported.out);
  // ordered_json keeps keys in the order the tool wrote them. The check therefore needs the record
  // fields in kRecordFields order, followed by size, sound and movra.
  std::vector<std::string> keys;
  for (const auto& item : report.items()) keys.push_back(item.key());
  std::vector<std::string> expected(std::begin(kRecordFields), std::end(kRecordFields));
  for (const char* key : {"size", "sound", "movra"}) expected.emplace_back(key);
  EXPECT_EQ(keys, expected);

  EXPECT_EQ(report["width"], 32);
  EXPECT_EQ(report["height"], 16);
  EXPECT_EQ(report["frames"], 10);
  EXPECT_EQ(report["has_sound"], 1);
  EXPECT_EQ(report["size"], std::filesystem::file_size(movie));
  // 88200 bytes = 22050 samples/s x 2 channels x 2 bytes x 1.0 s.
  EXPECT_EQ(report["sound"], Json({{"rate", 22050}, {"bits", 16}, {"channels", 2}, {"bytes", 88200}}));

  const ToolRun dump = runProgram(MOVRA_DUMP_PATH, "info '" + movie + "'");
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The movra member must equal movra-dump info's output for the same file, compared as parsed
  // JSON rather than as text.
  EXPECT_EQ(report["movra"], Json::parse(dump.out));

  // The same as text when there is no display.
  const ToolRun text = info("'/#4242' '" + movie + "'");
  ASSERT_EQ(text.status, 0) << text.err;
  // Each expected line carries its leading newline and padding, so a match is a whole report line
  // rather than a fragment. Duration 1.000 s is 10 frames at 10 frames per second.
  for (const char* line : {"\n  Size:           32 x 16\n", "\n  Frames:         10\n",
                           "\n  Duration:       1.000 s\n", "\n  Format:         22050 Hz, 16 bits, 2 channels\n",
                           "\n  Length:         88200 bytes, 1.000 s\n", "\n  Key frames:     1\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
  }
  EXPECT_NE(text.out.find("File: " + movie + "\n"), std::string::npos);
}

TEST_F(ZetInfoTest, JsonOfAPictureAndOfASoundFile) {
  // variedPicture gives a 23 x 9 picture at 24 bits, and writePng returning 0 is taken as success.
  // Only the house file above carries a movra member; the picture reports no sound and a null
  // sound object.
  const zet::still::ImageDescriptor picture = zet::still::testing::variedPicture(23, 9, 24);
  ASSERT_EQ(zet::still::writePng(file("still.png").c_str(), picture, 0), 0);
  const ToolRun png = info(file("still.png") + " --json");
  ASSERT_EQ(png.status, 0) << png.err;
  const Json still = Json::parse(png.out);
  EXPECT_EQ(still["width"], 23);
  EXPECT_EQ(still["height"], 9);
  EXPECT_EQ(still["has_sound"], 0);
  EXPECT_TRUE(still["sound"].is_null());
  EXPECT_FALSE(still.contains("movra"));

  zet::testing::writeWav(file("tone.wav"), 11025, 1, 8, 0.5);
  const ToolRun wav = info(file("tone.wav") + " --json");
  ASSERT_EQ(wav.status, 0) << wav.err;
  const Json sound = Json::parse(wav.out);
  // 11025 Hz x 1 channel x 1 byte x 0.5 s is 5512.5, and the report shows 5512.
  EXPECT_EQ(sound["sound"], Json({{"rate", 11025}, {"bits", 8}, {"channels", 1}, {"bytes", 5512}}));
  EXPECT_EQ(sound["size"], std::filesystem::file_size(file("tone.wav")));
  EXPECT_FALSE(sound.contains("movra"));
}

// A text file and a missing file fail the same way with or without --json: status 1, nothing on
// standard output, and "Error opening:" followed by the name on the error stream.
TEST_F(ZetInfoTest, AFileNothingReadsIsAnError) {
  zet::testing::writeFile(file("notes.txt"), std::string("nothing to see here\n"));
  for (const std::string& name : {file("notes.txt"), file("missing.mvr")}) {
    for (const char* json : {"", " --json"}) {
      const ToolRun run = info("'/#1' " + name + json);
      EXPECT_EQ(run.status, 1) << name;
      EXPECT_EQ(run.out, "") << name;
      EXPECT_NE(run.err.find("Error opening: " + name), std::string::npos) << run.err;
    }
  }
}

}  // namespace
