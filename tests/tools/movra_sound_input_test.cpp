// movra-sound info and get: the sound record and SFileGet's results as
// JSON, the sound written as PCM, and the exit statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"
#include "tests/zetutil/sound/input/sound_fixtures.h"

namespace zet::testing {
namespace {

using Json = nlohmann::ordered_json;

// Ordered JSON keeps the keys in the order the tool printed them, which keysOf relies on.
struct Result {
  ToolRun run;
  Json json;
};

Result movraSound(const TempDir& dir, const std::string& arguments) {
  Result result;
  result.run = runTool(MOVRA_SOUND_PATH, arguments, dir);
  // Empty output leaves json null, so tests on a silent run see no keys.
  if (!result.run.out.empty()) result.json = Json::parse(result.run.out);
  return result;
}

// Lists only the top-level keys, in the order they appear in the parsed output.
std::vector<std::string> keysOf(const Json& json) {
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  return keys;
}

TEST(MovraSoundInputTest, InfoPrintsTheRecordInOrder) {
  TempDir dir;
  const std::string wav = dir.file("tone.wav");
  // The tone is 22050 one-byte samples at 22050 Hz mono: one second of constant bytes.
  writeFile(wav, plainWave(22050, 1, 8, std::string(22050, '\x90')));
  const Result r = movraSound(dir, "info " + wav + " /R44100 /B16 /C2 /S100");
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(keysOf(r.json), (std::vector<std::string>{"opened", "name", "type_name", "at_end", "rate", "bits",
                                                      "channels", "block", "source_rate", "source_bits",
                                                      "source_channels", "source_block", "type", "remaining",
                                                      "length", "messages"}));
  EXPECT_EQ(r.json["opened"], true);
  EXPECT_EQ(r.json["name"], wav);
  EXPECT_EQ(r.json["type_name"], "Wave");
  EXPECT_EQ(r.json["rate"], 44100);
  // Block 4 follows from the output format: 16 bits times 2 channels is 4 bytes per frame.
  EXPECT_EQ(r.json["block"], 4);
  EXPECT_EQ(r.json["source_rate"], 22050);
  EXPECT_EQ(r.json["length"], 22050 - 2205);
  EXPECT_EQ(r.json["messages"], Json::array());
}

TEST(MovraSoundInputTest, GetWritesTheSoundAndEveryResult) {
  TempDir dir;
  const std::string wav = dir.file("tone.wav");
  std::string data;
  for (int i = 0; i < 2500; ++i) data += static_cast<char>(i * 3);
  // 2500 bytes of 8-bit stereo are 1250 two-byte frames.
  writeFile(wav, plainWave(8000, 2, 8, data));
  const std::string out = dir.file("out.pcm");
  const Result r = movraSound(dir, "get " + wav + " " + out + " --request 1001 --reset");
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(keysOf(r.json), (std::vector<std::string>{"opened", "returns", "length", "messages"}));
  // 1001 bytes round down to 1000; the reset reads the sound again.
  EXPECT_EQ(r.json["returns"], Json::array({1000, 1000, 500, 1000, 1000, 500}));
  // 2500 bytes come in reads of 1000, 1000 and 500; the reset repeats that sequence, so 5000 bytes
  // in all and the data twice.
  EXPECT_EQ(r.json["length"], 5000);
  EXPECT_EQ(readFile(out), data + data);
  ASSERT_EQ(r.json["messages"].size(), 6u);
  EXPECT_EQ(r.json["messages"][0], Json::array({1, "Processing sound data (0%)..."}));
  EXPECT_EQ(r.json["messages"][1], Json::array({0, "Processing sound data (100%)..."}));
  // After the reset the progress messages start again at 0%.
  EXPECT_EQ(r.json["messages"][3], Json::array({1, "Processing sound data (0%)..."}));
}

TEST(MovraSoundInputTest, FailuresAndBadArgumentsHaveTheirStatuses) {
  TempDir dir;
  const Result missing = movraSound(dir, "info " + dir.file("none.wav"));
  EXPECT_EQ(missing.run.status, 1);
  EXPECT_EQ(missing.json["opened"], false);
  EXPECT_EQ(missing.json["messages"], Json::array({Json::array({2, "Error opening the audio input file."})}));
  const Result get = movraSound(dir, "get " + dir.file("none.wav") + " " + dir.file("out.pcm"));
  EXPECT_EQ(get.run.status, 1);
  // A get that fails to open prints only these two keys, with no returns or length.
  EXPECT_EQ(keysOf(get.json), (std::vector<std::string>{"opened", "messages"}));
  writeFile(dir.file("tone.wav"), plainWave(8000, 1, 8, "abcd"));
  // Bad options exit with 2 even on a readable file, unlike the status 1 of a missing file.
  EXPECT_EQ(movraSound(dir, "info " + dir.file("tone.wav") + " /Q5").run.status, 2);
  EXPECT_EQ(movraSound(dir, "get " + dir.file("tone.wav") + " " + dir.file("o.pcm") + " --request 0").run.status, 2);
}

}  // namespace
}  // namespace zet::testing
