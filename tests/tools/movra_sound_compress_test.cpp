/*
 * Runs movra-sound compress on generated WAV tones and on raw bytes, then reads both the JSON it
 * prints and the compressed file it writes. The fixture's compress helper always writes out.cs in
 * the test's temporary folder. It parses standard output only when that output is not empty, and
 * it reads the file only if it exists, so a failed run leaves json or file empty. The tests cut
 * the file into chunks with splitChunks and decode them with the test decoders, then check byte
 * counts, flags, lead-in silence and exit statuses.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"
#include "tests/zetutil/sound/compressed/compressed_sound_test_decoder.h"

namespace zet::testing {
namespace {

using Json = nlohmann::json;

// One run's results: the process, its output as JSON (null when nothing was printed) and the
// output file's bytes (empty when none was written).
struct Compressed {
  ToolRun run;
  Json json;
  std::string file;
};

class MovraSoundCompressTest : public ::testing::Test {
 protected:
  // `movra-sound compress SOURCE out.cs OPTIONS` in the test's folder.
  Compressed compress(const std::string& source, const std::string& options) const {
    Compressed result;
    const std::string out = dir_.file("out.cs");
    result.run = runTool(MOVRA_SOUND_PATH, "compress " + source + " " + out + " " + options, dir_);
    // Json::parse throws on output that is not JSON, which fails the test.
    if (!result.run.out.empty()) result.json = Json::parse(result.run.out);
    if (std::filesystem::exists(out)) result.file = readFile(out);
    return result;
  }
  // The same on a tone of `seconds` made as tone.wav in the given format.
  Compressed compressTone(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, double seconds,
                          const std::string& options) const {
    const std::string wav = dir_.file("tone.wav");
    // Each call writes over tone.wav, so only one tone exists at a time.
    writeWav(wav, rate, channels, bits, seconds);
    return compress(wav, options);
  }

  TempDir dir_;
};

TEST_F(MovraSoundCompressTest, LeadInAndTotalCountEveryByteWritten) {
  // The expected counts fit --lead and --total as milliseconds at 11025 one-byte frames a second:
  // 1000 gives 11025 bytes, and 100 gives 1102.5, which the test counts as 1103 lead-in bytes.
  const Compressed c = compressTone(11025, 1, 8, 2.0, "--lead 100 --total 1000");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  EXPECT_EQ(c.json["opened"], true);
  EXPECT_EQ(c.json["code"], 104);
  EXPECT_EQ(c.json["p_switch"], 0);
  ASSERT_EQ(c.json["chunks"].size(), 2u);
  // The chunk list ends in a 0 entry that splitChunks does not return, so two entries mean one
  // real chunk.
  EXPECT_EQ(c.json["chunks"][1], 0);
  EXPECT_EQ(c.json["total_decoded"], 11025);
  EXPECT_EQ(c.json["total_written"], c.file.size());
  const std::vector<std::string> chunks = splitChunks(c.file);
  ASSERT_EQ(chunks.size(), 1u);
  const DecodedDifferences decoded = decodeDifferenceChunk(chunks[0]);
  EXPECT_EQ(decoded.flags, 1u);  // code 104 on 8-bit sound: differences
  ASSERT_EQ(decoded.pcm.size(), 11025u);
  // 0x80 is silence in unsigned 8-bit PCM, so the lead-in bytes must all hold it.
  EXPECT_EQ(std::count(decoded.pcm.begin(), decoded.pcm.begin() + 1103, 0x80), 1103);
  // After the lead-in the tone must appear, so at least one byte differs from silence.
  EXPECT_TRUE(std::any_of(decoded.pcm.begin() + 1103, decoded.pcm.end(), [](std::uint8_t b) { return b != 0x80; }));
}

TEST_F(MovraSoundCompressTest, RawSoundIsWrittenUncompressedAtItsOwnRate) {
  const std::string raw = dir_.file("sound.raw");
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
  writeFile(raw, bytes);
  // /Y2: 8-bit stereo at /D500 Hz, skipping 2 bytes; /R is overruled.
  const Compressed c = compress(raw, "--put 300 /Y2 /D500 /K2 /R11025 /L0");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  EXPECT_EQ(c.json["chunks"], Json::parse("[304, 304, 304, 104, 0]"));
  std::string payload;
  // substr(4) drops each chunk's first four bytes, so entries of 304 and 104 carry 300 and 100
  // payload bytes, 1000 in all.
  for (const std::string& chunk : splitChunks(c.file)) payload += chunk.substr(4);
  EXPECT_EQ(payload.substr(0, 998), bytes.substr(2));
  // Skipping 2 of the 1000 source bytes leaves 998, so the last 2 of the 1000 bytes written are
  // zero filler.
  EXPECT_EQ(payload.substr(998), std::string(2, '\0'));
}

TEST_F(MovraSoundCompressTest, SixteenBitSoundTakesTheTransformCodecFromCode100) {
  const Compressed c = compressTone(22050, 2, 16, 1.0, "/L110 /P");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  EXPECT_EQ(c.json["code"], 110);
  EXPECT_EQ(c.json["p_switch"], 1);
  // One second of 16-bit stereo is 4 bytes per frame, so 22050 frames give 88200 bytes, while the
  // decoder returns 44100 int16 samples.
  EXPECT_EQ(c.json["total_decoded"], 22050 * 4);
  const std::vector<std::int16_t> decoded = decodeTransformChunks(splitChunks(c.file), 22050, 2);
  EXPECT_EQ(decoded.size(), 22050u * 2);
}

// Without a total the sound runs to the source's end in the output format:
// 11025 frames at 22050 Hz become 22050 at 44100 Hz, 4 bytes each.
TEST_F(MovraSoundCompressTest, TheSourcesLengthCountsInTheOutputFormat) {
  const Compressed c = compressTone(22050, 1, 8, 0.5, "/R44100 /B16 /C2 /L0");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  EXPECT_EQ(c.json["total_decoded"], 88200);
  std::size_t decoded = 0;
  for (const std::string& chunk : splitChunks(c.file)) {
    const DecodedDifferences d = decodeDifferenceChunk(chunk);
    EXPECT_EQ(d.flags, 7u);
    decoded += d.pcm.size();
  }
  EXPECT_EQ(decoded, 88200u);
}

TEST_F(MovraSoundCompressTest, StartOverRepeatsTheTotalForEveryPut) {
  // --start-over makes each of the three puts read the source again from its start, so the chunks
  // must decode to identical bytes.
  const Compressed c = compressTone(8000, 1, 16, 1.0, "--total 100 --put 1600 --puts 3 --start-over /L0");
  ASSERT_EQ(c.run.status, 0) << c.run.err;
  ASSERT_EQ(c.json["chunks"].size(), 3u);
  std::vector<std::vector<std::uint8_t>> sounds;
  for (const std::string& chunk : splitChunks(c.file)) sounds.push_back(decodeDifferenceChunk(chunk).pcm);
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0], sounds[1]);
  EXPECT_EQ(sounds[1], sounds[2]);
}

TEST_F(MovraSoundCompressTest, ExitStatusesTellBadArgumentsFromAFailedOpen) {
  // Status 2 marks options refused before the source is touched; status 1 marks a failed open,
  // which still prints JSON with opened false.
  EXPECT_EQ(compressTone(8000, 1, 8, 0.1, "--start-over").run.status, 2);
  EXPECT_EQ(compressTone(8000, 1, 8, 0.1, "/Q5").run.status, 2);
  const Compressed missing = compress(dir_.file("missing.wav"), "");
  EXPECT_EQ(missing.run.status, 1);
  EXPECT_EQ(missing.json["opened"], false);
  EXPECT_EQ(missing.json["messages"], Json::parse(R"([[2, "Error opening the audio input file."]])"));
}

}  // namespace
}  // namespace zet::testing
