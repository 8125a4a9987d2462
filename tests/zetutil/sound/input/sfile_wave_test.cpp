// Sound input from WAV and raw files: which WAV files are read, start and
// end, the output format conversions, the switches and the progress text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/sound/input/sound_fixtures.h"
#include "zetutil.h"

namespace zet::testing {
namespace {

// Every (level, text) pair the sound code reports through recordMessage. openSound empties it, so
// each check sees only the latest open and the reads after it. The tests expect level 2 for the
// open error, 1 for the first progress text and 0 for later ones.
std::vector<std::pair<std::uint32_t, std::string>> gMessages;

// Message callback handed to SFileOpen. A null text is stored as "(null)", because building a
// std::string from a null pointer is undefined.
std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  gMessages.emplace_back(level, text ? text : "(null)");
  return 0;
}

// Deleter for Sound, so SFileClose runs when the pointer is destroyed or reassigned. On
// reassignment the new record is opened first and the old one closed after.
struct SoundCloser {
  void operator()(SFile* file) const { SFileClose(file); }
};
using Sound = std::unique_ptr<SFile, SoundCloser>;

// Arguments follow SFileOpen's order, and zero for rate, bits or channels keeps the source's
// value. The 64-bit skip goes as its low and high 32-bit halves, so 1 << 33 is passed as 0 and 2.
// The argument after end is always 0 here.
Sound openSound(const std::string& name, std::uint32_t rate = 0, std::uint32_t bits = 0, std::uint32_t channels = 0,
                std::int32_t start = 0, std::int32_t end = 0, std::uint32_t rawFormat = 0, std::uint64_t skip = 0) {
  gMessages.clear();
  return Sound(SFileOpen(name.c_str(), rate, bits, channels, start, end, 0, rawFormat,
                         static_cast<std::uint32_t>(skip), static_cast<std::uint32_t>(skip >> 32), recordMessage));
}

// Distinct samples, so a dropped, repeated or moved sample changes the bytes: i = 0, 1, 2 give
// -3000, -2993, -2986. The size_t arithmetic wraps and the cast keeps the low 16 bits, so long
// ramps repeat modulo 65536.
std::string ramp16(std::size_t frames) {
  std::vector<std::int16_t> values(frames);
  for (std::size_t i = 0; i < frames; ++i) values[i] = static_cast<std::int16_t>(i * 7 - 3000);
  return samples16(values);
}

// Strips spaces at both ends only; empty or all-space text gives "".
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct WaveCase {
  const char* what;
  std::string file;
  bool accepted;
  std::string sound;  // what an accepted file delivers
};

// The accepted cases show several things. Extra or odd-sized chunks are skipped and a wrong RIFF
// size is not checked. A data size beyond the file's end delivers the bytes present. Empty data is
// a valid empty sound.
TEST(SoundInputWave, AcceptsOnlyPcmOfOneOrTwoChannelsAndEightOrSixteenBits) {
  // Five frames, 10 bytes: drained in 4-byte pieces this takes reads of 4, 4 and 2, so a short
  // last read is covered.
  const std::string data = ramp16(5);
  const std::string fmt = riffChunk("fmt ", formatPayload(1, 1, 8000, 16));
  const std::vector<WaveCase> cases = {
      {"fmt of 16 bytes", plainWave(8000, 1, 16, data), true, data},
      {"fmt of 18 bytes", waveFile(riffChunk("fmt ", formatPayload(1, 1, 8000, 16, 2)) + riffChunk("data", data)),
       true, data},
      {"odd fmt, padded", waveFile(riffChunk("fmt ", formatPayload(1, 1, 8000, 16, 1)) + riffChunk("data", data)),
       true, data},
      {"odd chunks before data", waveFile(riffChunk("LIST", "abc") + fmt + riffChunk("junk", "x") +
                                          riffChunk("data", data)),
       true, data},
      {"wrong RIFF size", waveFile(fmt + riffChunk("data", data), 7), true, data},
      {"data longer than the file", waveFile(fmt + riffChunk("data", data).substr(0, 4) + std::string("\xE8\x03\0\0", 4) +
                                             data),
       true, data},
      {"empty data", waveFile(fmt + riffChunk("data", "")), true, ""},
      {"data before fmt", waveFile(riffChunk("data", data) + fmt), false, ""},
      {"fmt shorter than 16", waveFile(riffChunk("fmt ", formatPayload(1, 1, 8000, 16).substr(0, 14)) +
                                       riffChunk("data", data)),
       false, ""},
      {"float tag 3", waveFile(riffChunk("fmt ", formatPayload(3, 1, 8000, 32)) + riffChunk("data", data)), false, ""},
      {"extensible tag", waveFile(riffChunk("fmt ", formatPayload(0xFFFE, 1, 8000, 16, 24)) + riffChunk("data", data)),
       false, ""},
      {"24 bits", waveFile(riffChunk("fmt ", formatPayload(1, 1, 8000, 24)) + riffChunk("data", data)), false, ""},
      {"0 channels", waveFile(riffChunk("fmt ", formatPayload(1, 0, 8000, 16)) + riffChunk("data", data)), false, ""},
      {"3 channels", waveFile(riffChunk("fmt ", formatPayload(1, 3, 8000, 16)) + riffChunk("data", data)), false, ""},
      {"rate 0", waveFile(riffChunk("fmt ", formatPayload(1, 1, 0, 16)) + riffChunk("data", data)), false, ""},
      {"no data chunk", waveFile(fmt), false, ""},
      {"RIFF of another form", "RIFF\x04\0\0\0AVI ", false, ""},
  };
  TempDir dir;
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir.file("s.wav"), c.file);
    Sound sound = openSound(dir.file("s.wav"));
    ASSERT_EQ(sound != nullptr, c.accepted);
    if (!sound) {
      // A refused file reports exactly one message, at level 2.
      ASSERT_EQ(gMessages.size(), 1u);
      EXPECT_EQ(gMessages[0], std::make_pair(2u, std::string("Error opening the audio input file.")));
      continue;
    }
    EXPECT_STREQ(sound->type_name, "Wave");
    EXPECT_EQ(sound->type, 1u);
    // at_end is already set at open when there is nothing to deliver.
    EXPECT_EQ(sound->at_end, c.sound.empty() ? 1u : 0u);
    EXPECT_EQ(drainSound(sound.get(), 4), c.sound);
    EXPECT_EQ(sound->at_end, 1u);
  }
}

// Opening "tone" finds "tone.wav", and name records the extended path. 8-bit stereo gives 2-byte
// frames, so the 8 data bytes are 4 frames.
TEST(SoundInputWave, NameWithoutExtensionGetsWavAndKeepsIt) {
  TempDir dir;
  writeFile(dir.file("tone.wav"), plainWave(8000, 2, 8, std::string(8, '\x90')));
  Sound sound = openSound(dir.file("tone"));
  ASSERT_TRUE(sound);
  EXPECT_EQ(std::string(sound->name), dir.file("tone.wav"));
  EXPECT_EQ(sound->source_block, 2u);
  EXPECT_EQ(sound->block, 2u);
  EXPECT_EQ(sound->length, 8u);
}

// Start and end are in milliseconds, at 2 bytes each, so {250, 500} delivers bytes 500 to 999. A
// start at or past the end is ignored. An end below the start runs to the end. Negative values
// count by their size, so -10 and -20 give bytes 20 to 39.
TEST(SoundInputWave, StartAndEndSelectPartOfTheSound) {
  // One second of 1000 Hz 16-bit mono: 2000 bytes, 2 per millisecond.
  TempDir dir;
  const std::string data = ramp16(1000);
  writeFile(dir.file("s.wav"), plainWave(1000, 1, 16, data));
  struct Range {
    std::int32_t start, end;
    std::size_t from, bytes;
  };
  const Range ranges[] = {
      {0, 0, 0, 2000},      {250, 0, 500, 1500},  {250, 500, 500, 500},   {0, 100, 0, 200},
      {1000, 1000, 0, 2000},  // at the end: ignored
      {500, 500, 1000, 0},    // end = start: empty
      {700, 300, 1400, 600},  // end below start: to the end
      {-10, -20, 20, 20},     // no video: frames are milliseconds
      {5000, 6000, 0, 2000},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.start) + " " + std::to_string(r.end));
    Sound sound = openSound(dir.file("s.wav"), 0, 0, 0, r.start, r.end);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->length, r.bytes);
    EXPECT_EQ(sound->at_end, r.bytes == 0 ? 1u : 0u);
    EXPECT_EQ(drainSound(sound.get(), 300), data.substr(r.from, r.bytes));
  }
}

// This file lasts two seconds (16000 bytes at 8000 per second), so 1000 ms lies inside it. In the
// one-second file above, start 1000 sits at the end and is ignored; here end equal to start leaves
// nothing.
TEST(SoundInputWave, StartOfThousandAndEndOfThousandGiveAnEmptySound) {
  TempDir dir;
  writeFile(dir.file("s.wav"), plainWave(8000, 1, 8, std::string(16000, '\x80')));
  Sound sound = openSound(dir.file("s.wav"), 0, 0, 0, 1000, 1000);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->at_end, 1u);
  char buffer[64];
  // A read of an empty sound returns 0 and still reports 100%.
  EXPECT_EQ(SFileGet(sound.get(), buffer, sizeof buffer), 0u);
  // An empty sound is all done.
  EXPECT_EQ(gMessages.back(), std::make_pair(1u, std::string("Processing sound data (100%)...")));
}

// Each sample converted alone: 8 <-> 16 bits, mono <-> stereo.
TEST(SoundInputWave, SampleSizeAndChannelConversions) {
  struct Conversion {
    const char* what;
    std::uint32_t bits, channels;  // source
    std::string source;
    std::uint32_t outBits, outChannels;
    std::string expected;
  };
  // Going from 8 to 16 bits is (byte - 128) * 256, so 0xFF gives 32512. Going from 16 to 8 bits
  // divides by 256 toward zero and adds 128: -255 and 255 both give 0x80, and -257 gives 0x7F.
  // Stereo to mono averages toward zero: (5 + 8) / 2 = 6 and (-9 - 2) / 2 = -5. Bytes are widened
  // before averaging: 0x00 and 0xFF give (-32768 + 32512) / 2 = -128.
  const std::vector<Conversion> conversions = {
      {"8 to 16", 8, 1, std::string("\x00\x80\xFF\x7F", 4), 16, 1, samples16({-32768, 0, 32512, -256})},
      {"16 to 8", 16, 1, samples16({-32768, -255, 255, 256, 32767, -257}), 8, 1, std::string("\x00\x80\x80\x81\xFF\x7F", 6)},
      {"mono to stereo", 16, 1, samples16({5, -9}), 16, 2, samples16({5, 5, -9, -9})},
      {"stereo to mono", 16, 2, samples16({5, 8, -9, -2, 7, 7}), 16, 1, samples16({6, -5, 7})},
      {"8-bit stereo to 16-bit mono", 8, 2, std::string("\x00\xFF\x81\x80", 4), 16, 1, samples16({-128, 128})},
  };
  TempDir dir;
  for (const Conversion& c : conversions) {
    SCOPED_TRACE(c.what);
    writeFile(dir.file("s.wav"), plainWave(8000, c.channels, c.bits, c.source));
    Sound sound = openSound(dir.file("s.wav"), 0, c.outBits, c.outChannels);
    ASSERT_TRUE(sound);
    // block is the output frame size in bytes; 16-bit stereo gives 4.
    EXPECT_EQ(sound->block, c.outChannels * c.outBits / 8);
    EXPECT_EQ(drainSound(sound.get()), c.expected);
  }
}

TEST(SoundInputWave, UpsamplingInterpolatesAndDoublesTheFrames) {
  // 22050 Hz 8-bit mono read as 44100 Hz 16-bit stereo.
  TempDir dir;
  std::string bytes;
  // Values 128 to 227, stepping by 5 and wrapping every 20 frames, so interpolation meets both
  // rising and falling neighbours.
  for (int i = 0; i < 2205; ++i) bytes += static_cast<char>(128 + (i * 5) % 100);
  writeFile(dir.file("s.wav"), plainWave(22050, 1, 8, bytes));
  Sound sound = openSound(dir.file("s.wav"), 44100, 16, 2);
  ASSERT_TRUE(sound);
  const std::vector<std::int16_t> out = asSamples16(drainSound(sound.get(), 1000));
  // 2205 source frames become 4410 frames of two equal channels: 8820 samples.
  ASSERT_EQ(out.size(), 2u * 2 * bytes.size());
  auto input = [&](std::size_t i) { return (static_cast<std::uint8_t>(bytes[i]) - 128) * 256; };
  // The last odd frame has no next source frame to move toward, so input(i + 1) would read past
  // the bytes; the loop stops before it.
  for (std::size_t frame = 0; frame + 2 < out.size() / 2; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(out[2 * frame], out[2 * frame + 1]);
    const std::size_t i = frame / 2;
    // Even frames copy source frame i, and odd frames lie halfway to the next, truncated toward
    // zero. Source values 0 and 1280 give 0, then 640.
    const int expected = frame % 2 == 0 ? input(i) : input(i) + (input(i + 1) - input(i)) / 2;
    ASSERT_EQ(out[2 * frame], expected);
  }
}

TEST(SoundInputWave, DownsamplingAveragesNeighbours) {
  TempDir dir;
  const std::string bytes("\x10\x20\x30\x41\xF0\xF1\x80", 7);
  writeFile(dir.file("s.wav"), plainWave(22050, 1, 8, bytes));
  // 0x30 and 0x41 widen to -20480 and -16128, which average to -18304. Divided by 256 toward zero
  // that is -71, giving 0x39; averaging the bytes themselves would give 0x38.
  Sound sound = openSound(dir.file("s.wav"), 11025, 8, 1);
  ASSERT_TRUE(sound);
  // Pairs averaged as 16-bit values, rounding toward zero; the odd last
  // frame stands alone.
  EXPECT_EQ(drainSound(sound.get()), std::string("\x18\x39\xF0\x80", 4));
}

// Output frames follow frames * to / from, and the fractions here round up. 3 frames at 8000 to
// 44100 (16.54) give 17, and 1001 at half rate (500.5) give 501.
TEST(SoundInputWave, ConvertedLengthsFollowTheRateRatio) {
  TempDir dir;
  struct Ratio {
    std::uint32_t from, to, frames, expected;
  };
  const Ratio ratios[] = {{22050, 44100, 1000, 2000}, {44100, 48000, 441, 480}, {48000, 44100, 480, 441},
                          {8000, 44100, 3, 17},        {44100, 22050, 1001, 501}, {1000, 3000, 1, 3}};
  for (const Ratio& r : ratios) {
    SCOPED_TRACE(std::to_string(r.from) + " to " + std::to_string(r.to));
    writeFile(dir.file("s.wav"), plainWave(r.from, 1, 16, ramp16(r.frames)));
    Sound sound = openSound(dir.file("s.wav"), r.to);
    ASSERT_TRUE(sound);
    EXPECT_EQ(drainSound(sound.get(), 98).size(), 2u * r.expected);
  }
}

TEST(SoundInputWave, GetRoundsToWholeFramesAndReportsProgress) {
  TempDir dir;
  // 40000 bytes; the first read fills the 16384-byte sample buffer.
  writeFile(dir.file("s.wav"), plainWave(8000, 2, 16, ramp16(20000)));
  Sound sound = openSound(dir.file("s.wav"));
  ASSERT_TRUE(sound);
  std::vector<char> buffer(1000);
  // Requests are cut to whole 4-byte frames: 403 gives 400, and 3, under one frame, gives 0.
  EXPECT_EQ(SFileGet(sound.get(), buffer.data(), 403), 400u);
  EXPECT_EQ(SFileGet(sound.get(), buffer.data(), 3), 0u);
  EXPECT_EQ(SFileGet(sound.get(), buffer.data(), 1000), 1000u);
  // remaining counts source bytes not yet read from the file; one fill of the 16384-byte buffer so
  // far.
  EXPECT_EQ(sound->remaining, 40000u - 16384u);
  // The percentage is 16384 of 40000 bytes (40.96) truncated to 40. A call that delivers nothing
  // still reports.
  const std::vector<std::pair<std::uint32_t, std::string>> expected = {
      {1, "Processing sound data (0%)..."}, {0, "Processing sound data (40%)..."},
      {0, "Processing sound data (40%)..."}};
  EXPECT_EQ(gMessages, expected);
  // Reset rewinds to the first data byte, so the following drain yields the whole ramp again.
  SFileReset(sound.get());
  EXPECT_EQ(sound->remaining, 40000u);
  EXPECT_EQ(drainSound(sound.get(), 64 * 1000), ramp16(20000));
}

// The raw code holds the format as code mod 8 and the rate as code / 8: 3 + 8 * 1000 is 16-bit
// stereo at 1000 Hz. A skip of 8 leaves 192 of the 200 bytes.
TEST(SoundInputRaw, ReadsWithItsCodeFromTheSkip) {
  TempDir dir;
  const std::string bytes = ramp16(100);
  writeFile(dir.file("s.pcm"), bytes);
  // 16-bit stereo at 1000 Hz, 8 bytes skipped.
  Sound sound = openSound(dir.file("s.pcm"), 0, 0, 0, 0, 0, 3 + 8 * 1000, 8);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->source_channels, 2u);
  EXPECT_EQ(sound->source_bits, 16u);
  EXPECT_EQ(sound->source_rate, 1000u);
  EXPECT_EQ(sound->length, 192u);
  EXPECT_EQ(drainSound(sound.get()), bytes.substr(8));
  // A skip past the end keeps the last byte, less than a frame.
  sound = openSound(dir.file("s.pcm"), 0, 0, 0, 0, 0, 1 + 8 * 1000, std::uint64_t{1} << 33);
  ASSERT_TRUE(sound);
  // The 2^33 skip reaches past the 200 bytes. The record still has length 1, yet drains nothing,
  // because one frame of this format is larger.
  EXPECT_EQ(sound->length, 1u);
  EXPECT_EQ(drainSound(sound.get()), "");
}

// Code 8 * 11025 is format 0 at 11025 Hz, and an empty file opens as an empty sound. Code 3 has
// rate 3 / 8 = 0 and is refused with the level-2 error.
TEST(SoundInputRaw, EmptyFileIsAnEmptySoundAndRateZeroIsRefused) {
  TempDir dir;
  writeFile(dir.file("empty.pcm"), "");
  Sound sound = openSound(dir.file("empty.pcm"), 0, 0, 0, 0, 0, 8 * 11025);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->length, 0u);
  EXPECT_EQ(sound->at_end, 1u);
  writeFile(dir.file("s.pcm"), "abcd");
  EXPECT_FALSE(openSound(dir.file("s.pcm"), 0, 0, 0, 0, 0, 3));
  EXPECT_EQ(gMessages, (std::vector<std::pair<std::uint32_t, std::string>>{{2, "Error opening the audio input file."}}));
}

TEST(SoundInputSwitches, CommandLineTakesTheSoundSwitches) {
  struct Line {
    const char* line;
    std::uint32_t rate, bits, channels;
    std::int32_t start, end;
    std::uint32_t track, raw, skip;
    const char* left;
  };
  // /Yn with /D rate gives (n - 1) + 8 * rate, with rate 11025 when /D is absent. /Y7 is refused:
  // raw and skip stay 0, and /D and /K remain in the text.
  const Line lines[] = {
      {"a.wav /R22050 /B8 /C2 /S100 /E-25 /T1", 22050, 8, 2, 100, -25, 1, 0, 0, "a.wav"},
      {"/Y4 /D44100 /K99 x", 0, 0, 0, 0, 0, 0, 3 + 8 * 44100, 99, "x"},
      {"/Y1", 0, 0, 0, 0, 0, 0, 8 * 11025, 0, ""},
      {"/Y5 /D8000", 0, 0, 0, 0, 0, 0, 4 + 8 * 8000, 0, ""},
      {"/Y7 /D8000 /K5", 0, 0, 0, 0, 0, 0, 0, 0, "/D8000 /K5"},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.line);
    std::string text = l.line;
    // Every output starts at 9, so each 0 in the results shows the call wrote it.
    std::uint32_t rate = 9, bits = 9, channels = 9, track = 9, raw = 9, skip = 9;
    std::int32_t start = 9, end = 9;
    SFileCommandLine(text.data(), &rate, &bits, &channels, &start, &end, &track, &raw, &skip);
    EXPECT_EQ(rate, l.rate);
    EXPECT_EQ(bits, l.bits);
    EXPECT_EQ(channels, l.channels);
    EXPECT_EQ(start, l.start);
    EXPECT_EQ(end, l.end);
    EXPECT_EQ(track, l.track);
    EXPECT_EQ(raw, l.raw);
    EXPECT_EQ(skip, l.skip);
    // Taken switches are removed from the text; what remains is compared without outer spaces.
    EXPECT_EQ(trimmed(text.c_str()), l.left);
  }
  std::string text = "/R8000 /B8";
  std::uint32_t rate = 0;
  // Null outputs are allowed, and their switches stay in the text, as /B8 does.
  SFileCommandLine(text.data(), &rate, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(rate, 8000u);
  EXPECT_NE(text.find("/B8"), std::string::npos);
}

TEST(SoundInputOpen, NothingReadsAMissingFile) {
  TempDir dir;
  EXPECT_FALSE(openSound(dir.file("none")));
  EXPECT_EQ(gMessages, (std::vector<std::pair<std::uint32_t, std::string>>{{2, "Error opening the audio input file."}}));
  // QTSFileOpen is expected to return null for this name.
  EXPECT_EQ(QTSFileOpen("x.mov", 0), nullptr);
}

}  // namespace
}  // namespace zet::testing
