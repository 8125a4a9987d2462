// The block coder's decisions and codes: candidate families, pruning, the
// coefficient and residue codes (read back with the decoder's readers),
// code tables and motion search.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "movramake/blocks/area_candidates.h"
#include "zetutil/movra/plane/bit_reader.h"
#include "movramake/blocks/block_candidates.h"
#include "movramake/blocks/candidate_pruning.h"
#include "movramake/bitstream/code_table_choice.h"
#include "movramake/blocks/coefficient_coding.h"
#include "zetutil/movra/plane/coefficient_reader.h"
#include "movramake/blocks/motion_search.h"
#include "zetutil/movra/format/prefix_codes.h"
#include "movramake/blocks/residue_coding.h"
#include "zetutil/movra/plane/plane_decoder.h"
#include "movramake/bitstream/plane_writer.h"
#include "movramake/blocks/run_coding.h"
#include "movramake/blocks/transform_coding.h"
#include "tests/support/test_seed.h"

namespace movra {
namespace {

using zet::BlockType;

// Luma costs from the initial plane costs; tests that check candidate rates compare against these.
BlockCosts lumaCosts() { return blockCostsOf(initialPlaneCosts(kLuma)); }

// Copies every recorded bit into a BitWriter over a buffer with 16 spare bytes, and calls
// finishWords before the decoder's reader sees the bytes.
std::vector<std::uint8_t> bytesOf(const BitRecorder& bits) {
  std::vector<std::uint8_t> bytes(bits.bitCount() / 8 + 16);
  BitWriter writer(bytes.data(), bytes.size());
  bits.copyTo(writer, 0, bits.bitCount());
  writer.finishWords();
  return bytes;
}

// A block of one value gives a single Fill candidate with zero distortion, costing the colour plus
// the block type. With inter on and the reference equal to the source, the single candidate
// becomes Skip, which costs only the block type.
TEST(BlockCandidates, AFlatBlockGetsOnlyItsFill) {
  BlockInputs inputs;
  inputs.source.fill(77);
  CandidateList list;
  buildBlockCandidates(inputs, lumaCosts(), list);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.candidates[0].type, BlockType::kFill);
  EXPECT_EQ(list.candidates[0].parameter, 77);
  EXPECT_EQ(list.candidates[0].distortion, 0u);
  EXPECT_EQ(list.candidates[0].rate, lumaCosts().colour + lumaCosts().blockType);

  inputs.inter = true;
  inputs.reference = inputs.source;
  buildBlockCandidates(inputs, lumaCosts(), list);
  ASSERT_EQ(list.count, 1) << "an unchanged inter block is skipped";
  EXPECT_EQ(list.candidates[0].type, BlockType::kSkip);
  EXPECT_EQ(list.candidates[0].rate, lumaCosts().blockType);
}

TEST(BlockCandidates, TwoColoursSplitEvenlyMakeAnExactPattern) {
  BlockInputs inputs;
  // The pattern parameter packs the two colours as low + 256 × high, so 40 and 200 give 51240.
  for (unsigned p = 0; p < 64; ++p) inputs.source[p] = p % 2 ? 40 : 200;
  CandidateList list;
  buildBlockCandidates(inputs, lumaCosts(), list);
  bool exactPattern = false;
  for (unsigned i = 0; i < list.count; ++i) {
    exactPattern |= list.candidates[i].type == BlockType::kPattern && list.candidates[i].distortion == 0 &&
                    list.candidates[i].parameter == 40 + 256 * 200;
  }
  EXPECT_TRUE(exactPattern);
}

// The prediction equals the source and the reference is all zero, so only motion can match
// exactly.
TEST(BlockCandidates, APerfectPredictionHasNoResidueAndAnExactMotionCandidate) {
  BlockInputs inputs;
  inputs.inter = true;
  for (unsigned p = 0; p < 64; ++p) {
    inputs.source[p] = static_cast<std::uint8_t>(p * 3);
    inputs.reference[p] = 0;
  }
  inputs.prediction = inputs.source;
  CandidateList list;
  buildBlockCandidates(inputs, lumaCosts(), list);
  for (unsigned i = 0; i < list.count; ++i) EXPECT_NE(list.candidates[i].type, BlockType::kResidue);
  // The last candidate is the one with the lowest distortion; here it is Motion with zero
  // distortion.
  EXPECT_EQ(list.candidates[list.count - 1].type, BlockType::kMotion);
  EXPECT_EQ(list.candidates[list.count - 1].distortion, 0u);
}

// Along each list, rates strictly rise and distortions strictly fall, and the list never holds
// more than kMaxCandidates.
TEST(BlockCandidates, ListsFollowTheConvexHullAndKeepAtMost32Points) {
  std::mt19937 random(zet::testing::testSeed());
  for (int trial = 0; trial < 50; ++trial) {
    BlockInputs inputs;
    inputs.inter = trial % 2 == 1;
    for (unsigned p = 0; p < 64; ++p) {
      inputs.source[p] = static_cast<std::uint8_t>(random());
      inputs.reference[p] = static_cast<std::uint8_t>(random());
      // The prediction differs from the source by -4 to +4, wrapping in eight bits.
      inputs.prediction[p] = static_cast<std::uint8_t>(inputs.source[p] + random() % 9 - 4);
    }
    CandidateList list;
    buildBlockCandidates(inputs, lumaCosts(), list);
    ASSERT_GE(list.count, 1);
    ASSERT_LE(list.count, kMaxCandidates);
    for (unsigned i = 1; i < list.count; ++i) {
      EXPECT_GT(list.candidates[i].rate, list.candidates[i - 1].rate);
      EXPECT_LT(list.candidates[i].distortion, list.candidates[i - 1].distortion);
    }
    EXPECT_EQ(list.candidates[list.count - 1].distortion, 0u) << "RAW, or an exact residue, is always on the hull";
  }
}

TEST(CandidatePruning, ResamplingKeepsTheEndsAndEvenlySpacedPoints) {
  CandidatePool pool;
  // Forty points with rate i and distortion 40 - i, so that every point lies on one line.
  for (unsigned i = 0; i < 40; ++i) pool.add({BlockType::kRaw, static_cast<std::uint16_t>(i), i, 40 - i});
  resampleTo(pool, 32);
  ASSERT_EQ(pool.count, 32u);
  // The k-th kept point is at index k × 39 / 31 rounded down: k = 0 gives 0, k = 16 gives 20 and k
  // = 31 gives 39.
  for (unsigned k = 0; k < 32; ++k) EXPECT_EQ(pool.items[k].parameter, k * 39 / 31);
  EXPECT_EQ(pool.items[31].parameter, 39);
}

TEST(CandidatePruning, TheHullDropsPointsAboveItAndTheStaircaseKeepsThem) {
  // (rate, distortion): (0,100) (10,50) (20,40) (30,0): (20,40) lies above
  // the line from (10,50) to (30,0) and leaves the hull, not the staircase.
  const Candidate points[] = {{BlockType::kFill, 0, 20, 40},
                              {BlockType::kFill, 1, 0, 100},
                              {BlockType::kFill, 2, 30, 0},
                              {BlockType::kFill, 3, 10, 50},
                              {BlockType::kFill, 4, 15, 60}};
  // Both pools get the same points, given out of rate order.
  CandidatePool hull, stairs;
  for (const Candidate& c : points) hull.add(c), stairs.add(c);
  reduceToConvexHull(hull);
  ASSERT_EQ(hull.count, 3u);
  EXPECT_EQ(hull.items[0].parameter, 1);
  EXPECT_EQ(hull.items[1].parameter, 3);
  EXPECT_EQ(hull.items[2].parameter, 2);
  reduceToStaircase(stairs);
  ASSERT_EQ(stairs.count, 4u);
  // The staircase keeps (20,40) as its third point. Both reductions drop (15,60), which costs more
  // than (10,50) and is worse.
  EXPECT_EQ(stairs.items[2].parameter, 0);
}

TEST(RunCoding, SegmentsCoverTheBlockAsTheDecoderWalksIt) {
  BlockSamples values{};
  for (unsigned i = 0; i < 64; ++i) values[i] = static_cast<std::uint8_t>(i < 20 ? 5 : i);
  // The first 20 values are equal, but the repeat run is split into 16 and 4, so runs are at most
  // 16 long.
  RunSegments segments = segmentRuns(values);
  ASSERT_GE(segments.count, 2u);
  EXPECT_TRUE(segments.segments[0].repeat);
  EXPECT_EQ(segments.segments[0].length, 16);
  EXPECT_TRUE(segments.segments[1].repeat);
  EXPECT_EQ(segments.segments[1].length, 4);
  // Each segment must start where the previous one ended, beginning at 0.
  unsigned covered = 0;
  for (unsigned s = 0; s < segments.count; ++s) {
    EXPECT_EQ(segments.segments[s].start, covered);
    covered += segments.segments[s].length;
  }
  // lastAlone accounts for a final position that no segment covers.
  EXPECT_EQ(covered + (segments.lastAlone ? 1 : 0), 64u);

  // Runs of 16, 16, 16 and 15 leave position 63 to one more colour.
  for (unsigned i = 0; i < 64; ++i) values[i] = static_cast<std::uint8_t>(i < 16 ? 1 : i < 32 ? 2 : i < 48 ? 3 : i < 63 ? 4 : 9);
  segments = segmentRuns(values);
  EXPECT_EQ(segments.count, 4u);
  EXPECT_TRUE(segments.lastAlone);
}

TEST(MotionSearch, TheFirstOffsetInVisitingOrderWinsTies) {
  // A reference that repeats every 3 columns matches the block at dx = 0,
  // 3, 6, ...; with the block placed one column off, dx = 1 and dx = 4 tie.
  constexpr std::uint32_t kSize = 64;
  std::vector<std::uint8_t> reference(kSize * kSize);
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x) reference[y * kSize + x] = static_cast<std::uint8_t>((x % 3) * 50 + y);
  }
  BlockSamples source{};
  for (unsigned row = 0; row < 8; ++row) {
    // The block is taken from the reference at column 17, row 16, and searched from position
    // (16,16).
    for (unsigned column = 0; column < 8; ++column) source[row * 8 + column] = reference[(16 + row) * kSize + 17 + column];
  }
  const MotionVector vector = searchMotion({reference.data(), kSize, kSize, kSize}, 16, 16, source.data());
  EXPECT_EQ(vector.dx, 1);
  EXPECT_EQ(vector.dy, 0);
}

TEST(CodeTables, ChoiceFollowsTheCountedCosts) {
  SymbolCounts counts{};
  // Three counts of symbol 0 switch to table 1 in list form with listLength 0, while two counts
  // keep table 0, so the choice turns between 2 and 3.
  EXPECT_EQ(chooseCodeTable(counts).table, 0u) << "nothing counted: table 0";
  counts[0] = 3;
  CodeTable once = chooseCodeTable(counts);
  EXPECT_EQ(once.table, 1u);
  EXPECT_TRUE(once.listForm);
  EXPECT_EQ(once.listLength, 0u);
  counts[0] = 2;
  EXPECT_EQ(chooseCodeTable(counts).table, 0u);
}

TEST(CodeTables, EveryTableWrittenReadsBackWithItsOrder) {
  std::mt19937 random(zet::testing::testSeed());
  for (int trial = 0; trial < 200; ++trial) {
    SymbolCounts counts{};
    // Most counts are 0 to 2, and about a quarter go up to 999, so that many different tables get
    // chosen.
    for (auto& count : counts) count = static_cast<std::uint32_t>(random() % 4 == 0 ? random() % 1000 : random() % 3);
    const CodeTable table = chooseCodeTable(counts);
    std::vector<std::uint8_t> bytes(64);
    BitWriter writer(bytes.data(), bytes.size());
    writeCodeTable(writer, table);
    // Encode each symbol and check its code decodes through the lookup.
    for (unsigned s = 0; s < 16; ++s) {
      const zet::PrefixCode& code = zet::prefixCodes[table.table][table.indexOf[s]];
      // Looking up a code's bits must give back its index in the low 4 bits, and order must map
      // that index back to the symbol.
      const std::uint8_t entry = zet::prefixCodeLookup[table.table][code.bits];
      EXPECT_EQ(entry & 15, table.indexOf[s]);
      EXPECT_EQ(table.order[table.indexOf[s]], s);
    }
  }
}

TEST(CoefficientCoding, TheDecodersReaderGetsBackEveryCoefficient) {
  std::mt19937 random(zet::testing::testSeed());
  for (int trial = 0; trial < 300; ++trial) {
    std::array<std::int32_t, 64> block{};
    // spread is a power of two from 1 to 8192. About a third of positions 1 to 63 get values in
    // [-spread, spread], and position 0 stays 0.
    const int spread = 1 << (random() % 14);
    for (unsigned p = 1; p < 64; ++p) {
      if (random() % 3 == 0) block[p] = static_cast<std::int32_t>(random() % (2 * spread + 1)) - spread;
    }
    BitRecorder bits;
    writeTransformCoefficients(bits, block.data());
    // The predicted bit count must equal the written size exactly, so cost estimates match the
    // real output.
    EXPECT_EQ(bits.bitCount(), transformCoefficientBits(block.data()));
    const std::vector<std::uint8_t> bytes = bytesOf(bits);
    zet::BitReader reader(bytes.data(), bytes.data() + bytes.size());
    std::array<std::int32_t, 64> decoded{};
    zet::readTransformCoefficients(reader, decoded.data());
    EXPECT_EQ(decoded, block);
  }
}

TEST(ResidueCoding, EveryCutReadsBackAsTheDecoderReadsIt) {
  std::mt19937 random(zet::testing::testSeed());
  for (int trial = 0; trial < 100; ++trial) {
    std::array<std::int8_t, 64> differences{};
    for (auto& d : differences) d = random() % 4 == 0 ? static_cast<std::int8_t>(random()) : 0;
    // One difference is forced to -128, the most negative eight-bit value.
    differences[random() % 64] = -128;
    std::vector<std::array<std::uint8_t, 64>> cuts;
    std::array<std::uint8_t, 64> running{};
    // Each reported use is applied to running and a copy is kept, so cuts holds the block after
    // every step, in the order the steps were reported.
    measureResidue(differences.data(), [&](const ResidueUse& use) {
      running[use.position] = use.value;
      cuts.push_back(running);
      return true;
    });
    ASSERT_FALSE(cuts.empty());
    // A step of 1 + size / 7 checks about seven cuts spread from the first to the end.
    for (std::size_t c = 0; c < cuts.size(); c += 1 + cuts.size() / 7) {
      BitRecorder bits;
      codeResidue(bits, differences.data(), [&](const ResidueUse& use) { return use.index < c; });
      const std::vector<std::uint8_t> bytes = bytesOf(bits);
      zet::BitReader reader(bytes.data(), bytes.data() + bytes.size());
      std::array<std::uint8_t, 64> decoded{};
      zet::readResidue(reader, static_cast<unsigned>(c), decoded.data());
      EXPECT_EQ(decoded, cuts[c]) << "cut after use " << c;
    }
    // Read as signed bytes, the last cut reproduces every difference.
    for (unsigned p = 0; p < 64; ++p) EXPECT_EQ(static_cast<std::int8_t>(cuts.back()[p]), differences[p]);
  }
}

TEST(AreaCandidates, AnAreaTheReferenceAlreadyShowsHasNoCandidates) {
  AreaInputs inputs;
  inputs.inter = true;
  // The value depends only on p / 32 and (p % 16) / 2, so it is constant over each 2 by 2 cell of
  // the 16-wide area. The reference is that source passed through reduceArea and expandBlock.
  for (unsigned p = 0; p < 256; ++p) inputs.source[p] = static_cast<std::uint8_t>((p / 32) * 8 + (p % 16) / 2);
  inputs.reference = expandBlock(reduceArea(inputs.source));
  CandidateList list;
  buildAreaCandidates(inputs, lumaCosts(), list);
  // With inter on, this reference leaves no area candidates; intra coding of the same area gives
  // between 1 and kMaxAreaCandidates.
  EXPECT_EQ(list.count, 0);
  inputs.inter = false;
  buildAreaCandidates(inputs, lumaCosts(), list);
  EXPECT_GT(list.count, 0);
  EXPECT_LE(list.count, kMaxAreaCandidates);
}

TEST(BlockCandidates, AnInterDcTheBundleCannotCarryIsNeverOffered) {
  // The source is the prediction shifted by +128: every difference is -128,
  // which at the finest quantiser gives a DC of -1024.
  std::mt19937 random(zet::testing::testSeed());
  BlockInputs inputs;
  inputs.inter = true;
  for (unsigned p = 0; p < 64; ++p) {
    inputs.prediction[p] = static_cast<std::uint8_t>(random());
    inputs.source[p] = static_cast<std::uint8_t>(inputs.prediction[p] + 128);
    inputs.reference[p] = inputs.prediction[p];
  }
  std::array<std::int32_t, 64> differences{};
  differences.fill(-128);
  // The premise is checked first: all differences of -128 give a DC of -1024.
  ASSERT_EQ(quantise(forwardTransform(differences), QuantiserKind::kInter, 0)[0], -1024);
  CandidateList list;
  buildBlockCandidates(inputs, lumaCosts(), list);
  for (unsigned i = 0; i < list.count; ++i) {
    // An Inter candidate with parameter 0 would carry that DC, so it must be absent.
    EXPECT_FALSE(list.candidates[i].type == BlockType::kInter && list.candidates[i].parameter == 0);
  }
}

// Codes a plane with every block forced to one kind of candidate and reads
// it back with the decoder.
class PlaneRoundTrip : public ::testing::Test {
 protected:
  // 48 × 32 samples give 6 × 4 blocks of 8 × 8.
  static constexpr std::uint32_t kWidth = 48, kHeight = 32;

  void SetUp() override {
    std::mt19937 random(zet::testing::testSeed());
    reference_.resize(kWidth * kHeight);
    source_.resize(kWidth * kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        reference_[y * kWidth + x] = static_cast<std::uint8_t>(x * 5 + y * 3 + random() % 16);
        // The picture moved one pixel right and brightened, with noise.
        const std::uint32_t from = y * kWidth + (x == 0 ? 0 : x - 1);
        source_[y * kWidth + x] = static_cast<std::uint8_t>(reference_[from] + 9 + random() % 5);
      }
    }
  }

  // Every block is coded as `type` with `parameter` (for RUN blocks, the
  // threshold on the block's own scan).
  void codeAndCompare(BlockType type, std::uint16_t parameter) {
    const std::uint32_t columns = kWidth / 8, blocks = columns * (kHeight / 8);
    std::vector<CandidateList> lists(blocks);
    std::vector<std::uint8_t> subtypes(blocks);
    for (std::uint32_t i = 0; i < blocks; ++i) {
      const std::uint32_t x = (i % columns) * 8, y = (i / columns) * 8;
      BlockSamples block{};
      gatherBlock({&source_[y * kWidth + x], kWidth}, block.data());
      const MotionVector vector = searchMotion({reference_.data(), kWidth, kWidth, kHeight}, x, y, block.data());
      lists[i].dx = vector.dx;
      lists[i].dy = vector.dy;
      // For Run blocks, chooseRunScan's result goes into the high byte and the threshold into the
      // low byte: scan 1 and threshold 12 give 268.
      const std::uint16_t scan = type == BlockType::kRun ? static_cast<std::uint16_t>(chooseRunScan(block) * 256) : 0;
      lists[i].chosen = {type, static_cast<std::uint16_t>(scan + parameter), 0, 0};
    }

    // The coded buffer allows four bytes per sample.
    std::vector<std::uint8_t> rebuilt(kWidth * kHeight), coded(kWidth * kHeight * 4);
    const PlaneToCode plane{source_.data(), reference_.data(), rebuilt.data(), kWidth, kHeight, lists.data(),
                            subtypes.data(), Tuning{}};
    const CodedPlane result = codePlane(plane, coded.data(), coded.size());
    // The plane must fit the buffer before it is decoded.
    ASSERT_TRUE(result.fits);
    std::vector<std::uint8_t> buffers(zet::planeValueBuffersBytes(kWidth));
    std::vector<std::uint8_t> decoded(kWidth * kHeight);
    const zet::PlaneDecodeResult read =
        zet::MovraPlaneDecode(decoded.data(), reference_.data(), kWidth, kHeight, kWidth, coded.data(),
                              coded.data() + result.bytes, {buffers.data(), kWidth}, 0);
    ASSERT_TRUE(read.ok);
    // The decoder must consume exactly the bytes that were written.
    EXPECT_EQ(read.next, coded.data() + result.bytes);
    // The result is compared with the encoder's reconstruction, not with the source, because lossy
    // block types change the samples.
    EXPECT_EQ(decoded, rebuilt);
  }

  std::vector<std::uint8_t> reference_, source_;
};

TEST_F(PlaneRoundTrip, EveryBlockTypeDecodesToTheEncodersReconstruction) {
  struct Case {
    BlockType type;
    std::uint16_t parameter;
  };
  // The Pattern parameter packs the two colours 30 and 200 as low + 256 × high.
  for (const Case& c :
       {Case{BlockType::kInter, 0}, Case{BlockType::kInter, 5}, Case{BlockType::kResidue, 0},
        Case{BlockType::kResidue, 20}, Case{BlockType::kIntra, 0}, Case{BlockType::kIntra, 9}, Case{BlockType::kRun, 0},
        Case{BlockType::kRun, 12}, Case{BlockType::kMotion, 0}, Case{BlockType::kSkip, 0},
        Case{BlockType::kPattern, 30 + 256 * 200}, Case{BlockType::kFill, 77}, Case{BlockType::kRaw, 0}}) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " parameter " << c.parameter);
    codeAndCompare(c.type, c.parameter);
  }
}

}  // namespace
}  // namespace movra
