/*
 * Tests the compressed sound writer end to end: a MemorySource feeds PCM to a writer, writeSound
 * makes the requested puts into a file in a temporary directory, and the bytes read back are split
 * into chunks and decoded with the test decoders. Difference-coded chunks are checked for
 * exactness at level 0 and for staying within each level's error limit otherwise, including
 * wrapped sums and the code depth limit. Other tests cover raw chunks, lead-in, totals and
 * restarts, the coding chosen at open, command-line switches, transform chunks against the codec's
 * own round trip, and a put that the disk refuses. The writer's output must be set before any put.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/movramake/sound/sound_round_trip.h"
#include "tests/movramake/sound/test_signals.h"
#include "tests/support/limited_child.h"
#include "tests/support/temp_dir.h"
#include "tests/zetutil/sound/compressed/compressed_sound_test_decoder.h"
#include "zetutil/core/bit_file.h"
#include "zetutil/sound/compressed/compressed_sound_writer.h"
#include "zetutil/sound/compressed/compression_level.h"
#include "zetutil/sound/compressed/difference_coding.h"

namespace zet::testing {
namespace {

using compressed::SoundFormat;
using compressed::WriterSettings;

// Sound held in memory, delivered in reads of at most `readLimit` bytes as a
// list's entries would be.
class MemorySource final : public compressed::SoundSource {
 public:
  // The default limit of 2^30 bytes leaves reads effectively unlimited; a small limit makes the
  // writer gather a put from many short reads.
  MemorySource(SoundFormat format, std::vector<std::uint8_t> pcm, std::uint32_t readLimit = 1u << 30)
      : format_(format), pcm_(std::move(pcm)), readLimit_(readLimit) {}
  SoundFormat format() const override { return format_; }
  std::uint64_t length() const override { return pcm_.size(); }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t bytes) override {
    // Takes the smallest of the request, the read limit and what is left, so a read at the end
    // returns 0 and never runs past the buffer.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>({bytes, readLimit_, pcm_.size() - at_}));
    std::copy_n(pcm_.begin() + static_cast<std::ptrdiff_t>(at_), n, buffer);
    at_ += n;
    return n;
  }
  bool atEnd() const override { return at_ == pcm_.size(); }
  // Rewinds to the first byte so the same sound can be delivered again.
  void reset() override { at_ = 0; }

 private:
  SoundFormat format_;
  std::vector<std::uint8_t> pcm_;
  std::uint32_t readLimit_;
  std::size_t at_ = 0;
};

// What one writing session leaves: each put's return value, the file's bytes, and a copy of the
// writer's counters.
struct Written {
  std::vector<std::uint32_t> results;
  std::string file;
  CSFile head{};  // as it was before close
};

// Opens a writer on `pcm`, makes the puts and reads the file back.
Written writeSound(const SoundFormat& format, const std::vector<std::uint8_t>& pcm, const WriterSettings& settings,
                   const std::vector<std::uint32_t>& puts, std::uint32_t readLimit = 1u << 30) {
  TempDir dir;
  const std::string name = dir.file("sound.cs");
  Written written;
  // The source is handed over as a unique_ptr; the second argument is passed as null in every test
  // here.
  CSFile* writer =
      compressed::openCompressedSound(std::make_unique<MemorySource>(format, pcm, readLimit), nullptr, settings);
  // A null writer means open refused the settings, as the test for a total of 2^32 bytes or more
  // expects.
  if (!writer) throw std::runtime_error("writer did not open");
  ZetFileRecord* output = fileCreate(16384, name.c_str(), false);
  compressed::setCompressedSoundOutput(writer, output);
  for (const std::uint32_t bytes : puts) written.results.push_back(compressed::putCompressedSound(writer, bytes));
  // The counters are copied while the writer is still open, because the pointer is not used after
  // closeCompressedSound.
  written.head = *writer;
  compressed::closeCompressedSound(writer);
  // The output file is closed only after the writer, and only then read back from disk.
  fileClose(output);
  written.file = readFile(name);
  return written;
}

// Little-endian, low byte first: -2, which is 0xFFFE, becomes FE FF.
std::vector<std::uint8_t> bytesOf(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  for (const std::int16_t s : samples) {
    bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  return bytes;
}

// Music-like sound with noise, full scale so that 8-bit and 16-bit
// differences wrap now and then.
std::vector<std::uint8_t> testSound(const SoundFormat& format, std::uint32_t frames) {
  // The signal is made as 16-bit samples whatever the format; 8-bit sound is derived from it
  // below.
  const auto samples = movra::testing::makeSignal(movra::testing::TestSignal::SpeechBursts, format.rate,
                                                  format.channels, frames);
  if (format.bits == 16) return bytesOf(samples);
  std::vector<std::uint8_t> bytes;
  // Keeps the high byte and shifts it to unsigned 8-bit around 128: -32768 gives -128 + 128 = 0,
  // and 32767 gives 127 + 128 = 255.
  for (const std::int16_t s : samples) bytes.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
  return bytes;
}

// Decodes every chunk of a file in order and concatenates the PCM, expecting the same 3-bit flags
// in each chunk.
std::vector<std::uint8_t> decodeAllDifferences(const std::string& file, std::uint32_t expectedFlags) {
  std::vector<std::uint8_t> pcm;
  for (const std::string& chunk : splitChunks(file)) {
    const DecodedDifferences decoded = decodeDifferenceChunk(chunk);
    EXPECT_EQ(decoded.flags, expectedFlags);
    pcm.insert(pcm.end(), decoded.pcm.begin(), decoded.pcm.end());
  }
  return pcm;
}

// Index counts samples, not bytes: 8-bit samples are unsigned 0..255, and 16-bit samples are
// signed little-endian pairs.
std::int32_t sampleValue(const std::vector<std::uint8_t>& pcm, std::size_t index, std::uint32_t bits) {
  if (bits == 8) return pcm[index];
  return static_cast<std::int16_t>(pcm[2 * index] | (pcm[2 * index + 1] << 8));
}

// Flags are the chunk's first three bits: 1 for sound, plus 2 for stereo, plus 4 for 16-bit, hence
// 1, 3, 5 and 7.
struct DifferenceCase {
  std::uint32_t bits, channels, level, flags, errorLimit;
};

class DifferenceChunkTest : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(DifferenceChunkTest, DecodesWithinTheLevelsErrorInChunksOfWholeWords) {
  const DifferenceCase c = GetParam();
  const SoundFormat format{22050, c.bits, c.channels};
  // 22050 frames is one second at this rate.
  const std::vector<std::uint8_t> pcm = testSound(format, 22050);
  // Chunk sizes that are not multiples of 4 bytes or of a frame.
  const Written written = writeSound(format, pcm, {c.level, false, false, 0, 0, false}, {9999, 7001, 30000, 100000, 1000});
  const std::vector<std::uint8_t> decoded = decodeAllDifferences(written.file, c.flags);
  ASSERT_EQ(decoded.size(), pcm.size());
  std::int32_t worst = 0;
  // pcm.size() * 8 / bits is the number of samples, so 16-bit sound is compared sample by sample
  // rather than byte by byte.
  for (std::size_t i = 0; i < pcm.size() * 8 / c.bits; ++i) {
    worst = std::max(worst, std::abs(sampleValue(decoded, i, c.bits) - sampleValue(pcm, i, c.bits)));
  }
  EXPECT_LE(worst, static_cast<std::int32_t>(c.errorLimit));
  if (c.level == 0) {
    EXPECT_EQ(worst, 0);
  }
  // Each put returns the size of the chunk it wrote, which is padded to whole 4-byte words.
  for (const std::uint32_t result : written.results) EXPECT_EQ(result % 4, 0u);
  EXPECT_EQ(written.results.back(), 0u);  // the sound was used up
  // total_decoded counts PCM bytes consumed; total_written must equal everything that reached the
  // file.
  EXPECT_EQ(written.head.total_decoded, pcm.size());
  EXPECT_EQ(written.head.total_written, written.file.size());
}

// The error limits follow lossySettings: for example, 8-bit at level 99 interpolates to 24 + 8 * 9
// / 10 = 31, and 16-bit at level 25 gives 12.
INSTANTIATE_TEST_SUITE_P(FormsAndLevels, DifferenceChunkTest,
                         ::testing::Values(DifferenceCase{8, 1, 0, 1, 0}, DifferenceCase{8, 2, 0, 3, 0},
                                           DifferenceCase{16, 1, 0, 5, 0}, DifferenceCase{16, 2, 0, 7, 0},
                                           DifferenceCase{16, 1, 25, 5, 12}, DifferenceCase{16, 2, 25, 7, 12},
                                           DifferenceCase{8, 2, 45, 3, 4}, DifferenceCase{8, 1, 99, 1, 31},
                                           DifferenceCase{16, 2, 99, 7, 2969}));

// One 16-bit stereo frame: flags 7, four empty descriptions (nothing to
// count), then the right sample high byte first, then the left.
TEST(DifferenceCodingTest, FirstSamplesGoRightFirstHighByteFirst) {
  // Left sample 0x1234 and right 0x5678: 3 flag bits, four empty tree descriptions of one 0 bit
  // each, and 32 sample bits make 39 bits, so 5 bytes follow the 8 bytes of sizes, padded from 13
  // to 16.
  const Written written = writeSound({8000, 16, 2}, {0x34, 0x12, 0x78, 0x56}, {0, false, false, 0, 0, false}, {4});
  ASSERT_EQ(written.file.size(), 16u);  // 8 bytes of sizes, 39 bits, padding
  EXPECT_EQ(wordAt(written.file, 0), 16u);
  EXPECT_EQ(wordAt(written.file, 4), 4u);
  TestBitSource bits(written.file.substr(8));
  EXPECT_EQ(bits.bits(3), 7u);
  // Each of the four trees (two byte trees per channel) is absent, written as a single 0 bit.
  EXPECT_EQ(bits.bits(4), 0u);
  EXPECT_EQ(bits.bits(8), 0x56u);
  EXPECT_EQ(bits.bits(8), 0x78u);
  EXPECT_EQ(bits.bits(8), 0x12u);
  EXPECT_EQ(bits.bits(8), 0x34u);
  const DecodedDifferences decoded = decodeDifferenceChunk(written.file);
  EXPECT_EQ(decoded.pcm, (std::vector<std::uint8_t>{0x34, 0x12, 0x78, 0x56}));
  // 12 is what the encoder reports for a tree with nothing counted, so every one of the four
  // descriptions is empty.
  EXPECT_EQ(decoded.treeResults, (std::vector<std::uint32_t>{12, 12, 12, 12}));
}

TEST(CompressionLevelTest, InterpolatesTheErrorLimitBetweenTheTens) {
  // The 16-bit mask 0xFFF8 clears the low three bits of a difference, allowing error up to the
  // limit of 12.
  EXPECT_EQ(compressed::lossySettings(25, true).deltaMask, 0xFFF8u);
  EXPECT_EQ(compressed::lossySettings(25, true).errorLimit, 12u);
  EXPECT_EQ(compressed::lossySettings(0, false).deltaMask, 0xFFu);
  EXPECT_EQ(compressed::lossySettings(0, false).errorLimit, 0u);
  // Level 99 lies nine tenths of the way from 90 to 100; in integer arithmetic 24 + 8 * 9 / 10 =
  // 31.
  EXPECT_EQ(compressed::lossySettings(99, false).errorLimit, 24u + (32u - 24u) * 9 / 10);
  EXPECT_EQ(compressed::lossySettings(4, false).errorLimit, 0u);
}

// 8-bit stereo at a high level: a difference whose masked candidate wraps
// past 0 or 255 would decode far from its sample if judged by the plain sum.
TEST(DifferenceCodingTest, EightBitWrapsAreJudgedAsTheDecoderRebuildsThem) {
  const SoundFormat format{8000, 8, 2};
  std::vector<std::uint8_t> pcm;
  // The left channel alternates between values near 0 and near 255, and the right mirrors it, so
  // nearly every difference is close to ±255 and a masked sum can wrap.
  for (int i = 0; i < 4000; ++i) {
    const auto v = static_cast<std::uint8_t>(i % 2 ? 255 - (i % 5) : i % 7);
    pcm.push_back(v);
    pcm.push_back(static_cast<std::uint8_t>(255 - v));
  }
  const Written written = writeSound(format, pcm, {95, false, false, 0, 0, false}, {8000});
  const std::vector<std::uint8_t> decoded = decodeAllDifferences(written.file, 3);
  ASSERT_EQ(decoded.size(), pcm.size());
  const std::uint32_t limit = compressed::lossySettings(95, false).errorLimit;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    // The uint8_t operands promote to int, so the subtraction cannot wrap before abs is taken.
    ASSERT_LE(static_cast<std::uint32_t>(std::abs(decoded[i] - pcm[i])), limit) << "sample " << i;
  }
}

// A lossy candidate is judged by the sample the decoder rebuilds, wrapped
// like the decoder's sum: 250 + 8 wraps to 2, within 6 of the sample 4.
TEST(DifferenceCodingTest, ACandidateThatWrapsIsJudgedByItsWrappedSum) {
  struct Case {
    bool sixteenBit;
    std::int32_t previous, sample;
    std::uint32_t level, difference;
  };
  // Worked cases: 4 - 250 wraps to a difference of 10, masked to 8, and 250 + 8 = 258 rebuilds as
  // 2. At level 70, 10 & 0xF0 is 0, which would leave 250, so 10 is sent whole. In 16-bit, -32766
  // - 32760 wraps to 10, masked to 8, and 32760 + 8 rebuilds as -32768. At level 0, 97 - 100 is
  // sent as 0xFFFD.
  const Case cases[] = {
      {false, 250, 4, 50, 8},         // wraps up past 255, 2 off: taken
      {false, 4, 250, 50, 0xF0},      // wraps down past 0, 2 off: taken
      {false, 250, 4, 70, 10},        // mask 0xF0 leaves 0: 246 off, sent whole
      {true, 32760, -32766, 25, 8},   // rebuilt -32768, 2 off: taken
      {true, 100, 97, 0, 0xFFFD},     // level 0 sends every difference whole
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pcm;
    // Two stereo frames, with the previous and the current sample in the left channel and silence
    // in the right.
    for (const std::int32_t v : {c.previous, 0, c.sample, 0}) {  // stereo; the right channel silent
      pcm.push_back(static_cast<std::uint8_t>(v & 0xFF));
      if (c.sixteenBit) pcm.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    // The fields are stereo, then 16-bit, then the level's lossy settings.
    const compressed::DifferenceLayout layout{true, c.sixteenBit, compressed::lossySettings(c.level, c.sixteenBit)};
    const compressed::ChosenDifferences chosen =
        compressed::chooseDifferences(pcm.data(), static_cast<std::uint32_t>(pcm.size()), layout);
    // The first frame is sent whole, so only the second frame yields differences: one per channel.
    ASSERT_EQ(chosen.values.size(), 2u);
    // values[0] is the left channel's difference, the one under test.
    EXPECT_EQ(chosen.values[0], c.difference) << c.previous << " -> " << c.sample;
  }
}

// Differences counted like Fibonacci numbers need codes longer than 30 bits:
// the counts are halved until the code fits, and the chunk still decodes.
TEST(DifferenceCodingTest, ACodeTooDeepIsBuiltAgainFromHalvedCounts) {
  // Fibonacci counts 1, 1, 2, 3, 5 and so on for 32 values: value v is added as a difference
  // counts[v] times, with 8-bit sums wrapping.
  std::vector<std::uint32_t> counts = {1, 1};
  while (counts.size() < 32) counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
  std::vector<std::uint8_t> pcm = {0};
  for (std::size_t value = 0; value < counts.size(); ++value) {
    for (std::uint32_t n = 0; n < counts[value]; ++n) {
      pcm.push_back(static_cast<std::uint8_t>(pcm.back() + value));
    }
  }
  const SoundFormat format{8000, 8, 1};
  // One put takes the whole sound, so exactly one chunk is expected.
  const Written written = writeSound(format, pcm, {0, false, false, 0, 0, false}, {static_cast<std::uint32_t>(pcm.size())});
  const std::vector<std::string> chunks = splitChunks(written.file);
  ASSERT_EQ(chunks.size(), 1u);
  const DecodedDifferences decoded = decodeDifferenceChunk(chunks[0]);
  EXPECT_EQ(decoded.pcm, pcm);
  // 32 distinct differences give a tree of 31 internal nodes even after the counts are halved to
  // fit the depth limit.
  EXPECT_EQ(decoded.treeResults, std::vector<std::uint32_t>{16 + 8 * 31});
}

TEST(UncompressedChunkTest, HoldsTheSizeThenTheBytesPaddedToFour) {
  const SoundFormat format{11025, 8, 1};
  const std::vector<std::uint8_t> pcm = {1, 2, 3, 4, 5, 6, 7};
  // The last settings field selects raw chunks; the second put asks for 5 bytes but only 2 remain.
  const Written written = writeSound(format, pcm, {104, false, false, 0, 0, true}, {5, 5});
  // Raw chunks have only the size word before the data: 4 + 5 = 9 is padded to 12, and 4 + 2 = 6
  // is padded to 8.
  EXPECT_EQ(written.results, (std::vector<std::uint32_t>{12, 8}));
  EXPECT_EQ(written.file, std::string("\x0C\0\0\0\x01\x02\x03\x04\x05\0\0\0\x08\0\0\0\x06\x07\0\0", 20));
}

// 100 ms of lead-in at 11025 Hz is 1102.5 bytes of 8-bit mono, rounded up
// to whole frames; a total of 1000 ms is 11025 bytes, lead-in included.
TEST(SoundProductionTest, LeadInAndTotalCountWholeFrames) {
  const SoundFormat format{11025, 8, 1};
  const std::vector<std::uint8_t> pcm(20000, 0x33);
  // The second put returns 0 because the total of 11025 bytes has already been reached.
  const Written written = writeSound(format, pcm, {0, false, false, 100, 1000, false}, {11025, 11025});
  EXPECT_EQ(written.results[1], 0u);
  const std::vector<std::uint8_t> decoded = decodeAllDifferences(written.file, 1);
  ASSERT_EQ(decoded.size(), 11025u);
  // 8-bit silence is 0x80, so the lead-in decodes as 1103 bytes of 0x80.
  EXPECT_EQ(std::count(decoded.begin(), decoded.begin() + 1103, 0x80), 1103);
  EXPECT_EQ(std::count(decoded.begin() + 1103, decoded.end(), 0x33), 11025 - 1103);
  EXPECT_EQ(written.head.lead_bytes, 1103u);
  EXPECT_EQ(written.head.total_left, 0u);
}

// Total 0 means the source's length after the lead-in; 16-bit silence is 0.
TEST(SoundProductionTest, WithoutATotalTheSourceRunsToItsEnd) {
  // 10 ms at 8000 Hz is 80 frames of 4 bytes each, 320 bytes of lead-in, followed by all 4000
  // source bytes.
  const SoundFormat format{8000, 16, 2};
  const std::vector<std::uint8_t> pcm(4000, 0x11);
  const Written written = writeSound(format, pcm, {0, false, false, 10, 0, false}, {100000});
  const std::vector<std::uint8_t> decoded = decodeAllDifferences(written.file, 7);
  ASSERT_EQ(decoded.size(), 320u + 4000u);
  EXPECT_EQ(std::count(decoded.begin(), decoded.begin() + 320, 0), 320);
}

TEST(SoundProductionTest, StartOverRepeatsLeadInAndSoundPastTheTotal) {
  // At 1000 Hz, 8-bit mono is one byte per millisecond, so milliseconds and bytes coincide.
  const SoundFormat format{1000, 8, 1};
  std::vector<std::uint8_t> pcm(300);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::uint8_t>(i);
  // 10 ms lead-in, 50 ms total: 10 bytes of silence and 40 of sound, again
  // and again; puts are not cut to the total.
  const Written written = writeSound(format, pcm, {0, false, true, 10, 50, false}, {120}, 7);
  const std::vector<std::uint8_t> decoded = decodeAllDifferences(written.file, 1);
  ASSERT_EQ(decoded.size(), 120u);
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const std::size_t at = i % 50;
    // Each 50-byte cycle restarts the source at byte 0, so 120 bytes are two whole cycles plus 10
    // bytes of silence and 10 bytes of sound.
    ASSERT_EQ(decoded[i], at < 10 ? 0x80 : at - 10) << i;
  }
}

TEST(SoundProductionTest, RestartSourceLoopsTheSoundUntilTheTotal) {
  const SoundFormat format{1000, 8, 1};
  const std::vector<std::uint8_t> pcm = {10, 20, 30};
  // A total of 8 bytes at 1000 Hz, 8-bit mono means the 3-byte source is looped to 10, 20, 30, 10,
  // 20, 30, 10, 20.
  const Written written = writeSound(format, pcm, {0, true, false, 0, 8, false}, {100, 100});
  EXPECT_EQ(written.results[1], 0u);
  EXPECT_EQ(decodeAllDifferences(written.file, 1), (std::vector<std::uint8_t>{10, 20, 30, 10, 20, 30, 10, 20}));
  // Without the flag the sound ends with the source, short of the total.
  const Written once = writeSound(format, pcm, {0, false, false, 0, 8, false}, {100, 100});
  EXPECT_EQ(decodeAllDifferences(once.file, 1), pcm);
}

TEST(SoundProductionTest, AnEmptySourceWritesNothingEvenWhenRestarted) {
  // Both restart flags are set, but there is nothing to repeat: the put returns 0 and no chunk is
  // written.
  const Written written = writeSound({8000, 16, 1}, {}, {0, true, true, 0, 100, false}, {1000});
  EXPECT_EQ(written.results[0], 0u);
  EXPECT_TRUE(written.file.empty());
}

TEST(CompressedSoundOpenTest, ChoosesTheCodingFromCodeAndFormat) {
  struct Case {
    SoundFormat format;
    std::uint32_t code;
    bool raw, transform;
    std::uint32_t level;
  };
  // Codes of 100 and up give transform coding at level code - 100 where the format allows it
  // (16-bit, rates from 16000 to 65535 here). Other cases fall back to difference coding, and
  // below 100 the code is the difference level itself. Raw output keeps the level but builds
  // neither trees nor an encoder.
  const Case cases[] = {
      {{22050, 8, 1}, 104, false, false, 4},  // 8-bit: differences at level 4
      {{22050, 16, 1}, 104, false, true, 4},
      {{15999, 16, 2}, 150, false, false, 50},
      {{16000, 16, 2}, 150, false, true, 50},
      {{65535, 16, 1}, 100, false, true, 0},
      {{96000, 16, 1}, 100, false, false, 0},  // beyond what a format word holds
      {{44100, 16, 2}, 99, false, false, 99},
      {{44100, 16, 2}, 104, true, false, 4},
  };
  for (const Case& c : cases) {
    CSFile* writer = compressed::openCompressedSound(std::make_unique<MemorySource>(c.format, std::vector<std::uint8_t>(4)),
                                                     nullptr, {c.code, false, false, 0, 0, c.raw});
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->encoder != nullptr, c.transform) << c.format.rate << " " << c.code;
    EXPECT_EQ(writer->trees[0] != nullptr, !c.transform && !c.raw) << c.format.rate << " " << c.code;
    EXPECT_EQ(writer->level, c.level);
    // The silence word repeats the format's silent sample: 0x80 in each byte for 8-bit, 0 for
    // 16-bit.
    EXPECT_EQ(writer->silence, c.format.bits == 8 ? 0x80808080u : 0u);
    compressed::closeCompressedSound(writer);
  }
  // 2^32 bytes or more cannot be counted.
  EXPECT_EQ(compressed::openCompressedSound(std::make_unique<MemorySource>(SoundFormat{48000, 16, 2}, std::vector<std::uint8_t>(4)),
                                            nullptr, {0, false, false, 0, 23000000, false}),
            nullptr);
}

TEST(CompressedSoundCommandLineTest, TakesLAndPThenTheSoundSwitches) {
  // The switches that are taken are blanked in place, leaving "keep" as the first non-space text.
  char line[] = "/L25 /P /R22050 /S100 keep";
  std::uint32_t code = 0, pSwitch = 0, rate = 0, bits = 0, channels = 0, track = 0, raw = 0, skip = 0;
  std::int32_t start = 0, end = 0;
  CSFileCommandline(line, &code, &pSwitch, &rate, &bits, &channels, &start, &end, &track, &raw, &skip);
  EXPECT_EQ(code, 25u);
  EXPECT_EQ(pSwitch, 1u);
  EXPECT_EQ(rate, 22050u);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(std::string(line).find_first_not_of(' '), std::string(line).find("keep"));

  // Without /L the code is 104; a null pointer leaves its switch in the line.
  char defaults[] = "/P";
  // Only the code pointer is given; the unhandled /P stays in the line.
  CSFileCommandline(defaults, &code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(code, 104u);
  EXPECT_NE(std::string(defaults).find("/P"), std::string::npos);
}

struct TransformCase {
  movra::testing::TestSignal signal;
  std::uint32_t rate, channels, quality;
  double floor;  // the sound codec's own round-trip floor for the case
};

class TransformChunkTest : public ::testing::TestWithParam<TransformCase> {};

// Chunks hold exactly the blocks the sound codec makes of the whole sound
// (the lengths of the codec's round-trip tests, whose floors apply), so
// they decode to what the codec's own round trip gives.
TEST_P(TransformChunkTest, DecodesAsTheCodecsRoundTripAtItsFloor) {
  const TransformCase c = GetParam();
  const SoundFormat format{c.rate, 16, c.channels};
  // The frame count depends on rate through base: 22050 Hz gives base 1024 and 4 × (1024 - 64) +
  // 341 = 4181 frames.
  const std::uint32_t base = c.rate < 22050 ? 512 : c.rate < 44100 ? 1024 : 2048;
  const auto input = movra::testing::makeSignal(c.signal, c.rate, c.channels, 4 * (base - base / 16) + base / 3);
  const Written written =
      writeSound(format, bytesOf(input), {100 + c.quality, false, false, 0, 0, false}, {3000, 5000, 1u << 20, 4});
  EXPECT_EQ(written.results.back(), 0u);
  const std::vector<std::string> chunks = splitChunks(written.file);
  // The sound must span at least two chunks so that decoder state is carried from one chunk to the
  // next.
  ASSERT_GE(chunks.size(), 2u);
  const std::vector<std::int16_t> decoded = decodeTransformChunks(chunks, c.rate, c.channels);
  ASSERT_EQ(decoded.size(), input.size());
  EXPECT_EQ(written.head.total_decoded, input.size() * 2);
  // The output must equal the codec's own round trip exactly, not merely come close to it.
  EXPECT_EQ(decoded, movra::testing::roundTrip(input, c.rate, c.channels, true, c.quality).output);
  EXPECT_GE(movra::testing::signalToNoise(input, decoded), c.floor);
}

using movra::testing::TestSignal;
INSTANTIATE_TEST_SUITE_P(RatesChannelsQualities, TransformChunkTest,
                         ::testing::Values(TransformCase{TestSignal::Sweep, 22050, 1, 0, 17.5},
                                           TransformCase{TestSignal::Sweep, 44100, 2, 0, 11.5},
                                           TransformCase{TestSignal::SpeechBursts, 48000, 1, 4, 10.0},
                                           TransformCase{TestSignal::SpeechBursts, 22050, 2, 50, 6.5},
                                           TransformCase{TestSignal::ClippedSquare, 44100, 1, 4, 10.5}));

// A write the disk refuses (the second chunk does not fit): the put reports
// 0.
TEST(CompressedSoundOutputTest, AFullDiskMakesThePutReturnZero) {
  TempDir dir;
  const std::string name = dir.file("full.cs");
  // The lambda's writes are bounded by a 10000-byte file size cap, and its return of 0 means both
  // puts gave the expected results.
  EXPECT_EQ(runWithFileSizeCap(10000,
                               [&] {
                                 const SoundFormat format{11025, 8, 1};
                                 CSFile* writer = compressed::openCompressedSound(
                                     std::make_unique<MemorySource>(format, testSound(format, 110250)), nullptr,
                                     {0, false, false, 0, 0, true});
                                 ZetFileRecord* output = fileCreate(4096, name.c_str(), false);
                                 compressed::setCompressedSoundOutput(writer, output);
                                 // A raw chunk of 4000 bytes plus its 4-byte size word is 4004
                                 // bytes, which fits under the cap.
                                 const std::uint32_t first = compressed::putCompressedSound(writer, 4000);
                                 // A 40000-byte chunk cannot fit within the cap, so the put
                                 // reports 0.
                                 const std::uint32_t second = compressed::putCompressedSound(writer, 40000);
                                 return first == 4004 && second == 0 ? 0 : 1;
                               }),
            0);
}

}  // namespace
}  // namespace zet::testing
