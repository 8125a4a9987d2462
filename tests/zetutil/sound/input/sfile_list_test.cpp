// Sound input from list files and numbered sequences: entries play one
// after the other in the list's format.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/sound/input/sound_fixtures.h"
#include "zetutil.h"

namespace zet::testing {
namespace {

// Tests sound input from list files and numbered file sequences through SFileOpen, SFileGet,
// SFileReset and drainSound. The fixture writes two one-second 22050 Hz 16-bit mono waves whose
// samples count up, so any misplaced or repeated byte shows in a comparison. Each test writes a
// list naming them, then checks the format, the length and the exact bytes delivered, before and
// after a reset. gListMessages gathers every message the opened file reports, so tests can check
// refusal texts and progress reports.
std::vector<std::pair<std::uint32_t, std::string>> gListMessages;

// Keeps each message with its level, so tests can compare both.
std::uint8_t ZET_CALL recordListMessage(const char* text, std::uint32_t level) {
  gListMessages.emplace_back(level, text);
  return 0;
}

// `frames` 16-bit mono samples counting up from `first`.
std::string counting(std::size_t frames, int first) {
  std::vector<std::int16_t> values(frames);
  // For the fixture's 22050 frames the values stay inside the int16 range: 0 to 22049 for one_,
  // -20000 to 2049 for two_.
  for (std::size_t i = 0; i < frames; ++i) values[i] = static_cast<std::int16_t>(first + static_cast<int>(i));
  return samples16(values);
}

// Mono 16-bit samples as stereo: each sample twice.
std::string stereo(const std::string& mono) {
  std::string out;
  // Steps two bytes at a time so each little-endian sample is copied whole; an odd trailing byte
  // is dropped.
  for (std::size_t i = 0; i + 1 < mono.size(); i += 2) out += mono.substr(i, 2) + mono.substr(i, 2);
  return out;
}

class SoundListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    one_ = counting(22050, 0);
    two_ = counting(22050, -20000);
    writeFile(dir_.file("one.wav"), plainWave(22050, 1, 16, one_));
    writeFile(dir_.file("two.wav"), plainWave(22050, 1, 16, two_));
  }

  SFile* open(const std::string& name, std::uint32_t rate = 0, std::uint32_t bits = 0, std::uint32_t channels = 0,
              std::int32_t start = 0, std::int32_t end = 0) {
    // Cleared before every open so each check sees only that open's reports.
    gListMessages.clear();
    return SFileOpen(dir_.file(name).c_str(), rate, bits, channels, start, end, 0, 0, 0, 0, recordListMessage);
  }

  TempDir dir_;
  std::string one_, two_;
};

TEST_F(SoundListTest, TwoFilesPlayInTurnInTheFirstOnesFormat) {
  writeFile(dir_.file("pair.lst"), dir_.file("one.wav") + "\n# a comment\n\n" + dir_.file("two.wav") + "\n");
  SFile* list = open("pair.lst");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->type, 4u);
  EXPECT_STREQ(list->type_name, "List");
  // Two entries of 22050 frames at 2 bytes each: 2 × 44100 = 88200.
  EXPECT_EQ(list->length, 88200u);
  EXPECT_EQ(list->rate, 22050u);
  EXPECT_EQ(list->bits, 16u);
  EXPECT_EQ(list->channels, 1u);
  std::vector<char> buffer(100000);
  // A call with room for 100000 bytes still returns only the first entry's 44100, so the second
  // call begins the second file.
  EXPECT_EQ(SFileGet(list, buffer.data(), 100000), 44100u);
  EXPECT_EQ(std::string(buffer.data(), 44100), one_);
  EXPECT_EQ(SFileGet(list, buffer.data(), 100000), 44100u);
  EXPECT_EQ(std::string(buffer.data(), 44100), two_);
  EXPECT_EQ(list->at_end, 1u);
  // A list always reports at level 1.
  EXPECT_EQ(gListMessages[1], std::make_pair(1u, std::string("Processing sound data (50%)...")));
  SFileReset(list);
  EXPECT_EQ(drainSound(list, 30000), one_ + two_);
  SFileClose(list);
}

TEST_F(SoundListTest, StartSkipLandsExactlyAcrossAndInsideEntries) {
  // A first entry of 0.1 s is used up whole by the skip of 250 ms.
  const std::string shortOne = counting(2205, 5000);
  writeFile(dir_.file("short.wav"), plainWave(22050, 1, 16, shortOne));
  writeFile(dir_.file("skip.list"), dir_.file("short.wav") + "\n" + dir_.file("one.wav") + "\n" +
                                        dir_.file("two.wav") + "\n");
  // Built as stereo because the list is opened with 16 bits and 2 channels, so each mono sample
  // arrives twice.
  const std::string all = stereo(shortOne + one_ + two_);
  // 22050 Hz 16-bit stereo: 250 ms is 22050 bytes, 22048 in whole frames.
  struct Range {
    std::int32_t start, end;
    std::size_t from, bytes;
  } ranges[] = {{250, 0, 22048, all.size() - 22048}, {250, 1250, 22048, 88200}, {-250, 0, 22048, all.size() - 22048}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.start);
    SFile* list = open("skip.list", 0, 16, 2, r.start, r.end);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->length, r.bytes);
    EXPECT_EQ(drainSound(list, 7000), all.substr(r.from, r.bytes));
    SFileReset(list);
    EXPECT_EQ(drainSound(list, 9000), all.substr(r.from, r.bytes));
    SFileClose(list);
  }
}

TEST_F(SoundListTest, LinesSelectRepeatAndNumberTheirFiles) {
  writeFile(dir_.file("tone1.wav"), plainWave(22050, 1, 16, one_));
  writeFile(dir_.file("tone2.wav"), plainWave(22050, 1, 16, two_));
  const std::string pattern = dir_.file("tone?.wav");
  struct Case {
    const char* what;
    std::string lines;
    std::string expected;
  } cases[] = {
      {"milliseconds of a plain line", dir_.file("one.wav") + " /S100 /E200\n", one_.substr(4410, 4410)},
      // 10 ms are 441 bytes, 440 in whole frames.
      {"repeat", dir_.file("two.wav") + " /L2 /E10\n", two_.substr(0, 440) + two_.substr(0, 440)},
      {"numbers from the suffix", pattern + "*1-2\n", one_ + two_},
      {"one number alone", pattern + "*2\n", two_},
      {"numbers from /S and /E", pattern + " /S1 /E2\n", one_ + two_},
      {"/E0 takes the first number", pattern + " /S2 /E0\n", two_},
      {"sequence repeated whole", pattern + "*1-2 /L2\n", one_ + two_ + one_ + two_},
      {"entries that do not open are passed over", dir_.file("none.wav") + "\n" + dir_.file("two.wav") + "\n", two_},
  };
  // Each case rewrites case.lst and opens it anew, so no case sees another's lines; 100 ms of
  // 22050 Hz 16-bit mono is 4410 bytes, hence /S100 /E200 gives bytes 4410 to 8819.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir_.file("case.lst"), c.lines);
    SFile* list = open("case.lst");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(drainSound(list, 10000), c.expected);
    SFileClose(list);
  }
  // A sequence given as the name is a list of its files.
  gListMessages.clear();
  SFile* sequence = SFileOpen((pattern + "*1-2").c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->type, 4u);
  EXPECT_EQ(drainSound(sequence), one_ + two_);
  SFileClose(sequence);
}

TEST_F(SoundListTest, EntriesTakeTheFirstEntrysFormat) {
  // 11025 Hz 8-bit mono first: the 22050 Hz 16-bit entry is converted.
  writeFile(dir_.file("low.wav"), plainWave(11025, 1, 8, std::string(11025, '\x90')));
  writeFile(dir_.file("mixed.lst"), dir_.file("low.wav") + "\n" + dir_.file("one.wav") + "\n");
  SFile* list = open("mixed.lst");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rate, 11025u);
  EXPECT_EQ(list->bits, 8u);
  // The second entry lasts one second too, so once converted to 11025 Hz 8-bit mono it adds
  // another 11025 bytes.
  EXPECT_EQ(list->length, 11025u + 11025u);
  EXPECT_EQ(drainSound(list).size(), 22050u);
  SFileClose(list);
}

TEST_F(SoundListTest, ListsWithoutSoundAreRefused) {
  writeFile(dir_.file("empty.lst"), "# nothing\n" + dir_.file("none.wav") + "\n");
  // A list naming only itself gives no sound and must be refused with the same single message as a
  // list whose entries do not open.
  writeFile(dir_.file("self.lst"), dir_.file("self.lst") + "\n");
  for (const char* name : {"empty.lst", "self.lst"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(open(name), nullptr);
    EXPECT_EQ(gListMessages,
              (std::vector<std::pair<std::uint32_t, std::string>>{{2, "No files in the list file."}}));
  }
  // A list file that does not open fails without a message.
  EXPECT_EQ(open("missing.lst"), nullptr);
  // Only the list that opens but yields no entry reports at level 2; a list that does not open
  // reports nothing.
  EXPECT_TRUE(gListMessages.empty());
}

}  // namespace
}  // namespace zet::testing
