// The block coder's decisions in each mode: every candidate's error is what
// the decoder rebuilds from it, measured as the mode measures (sums of
// absolute differences in the text mode, squared errors in the tuned mode
// at every effort), and the tuned mode's colours are the best means.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "movramake/bitstream/plane_writer.h"
#include "movramake/blocks/area_candidates.h"
#include "movramake/blocks/block_candidates.h"
#include "movramake/blocks/motion_search.h"
#include "movramake/blocks/pattern_coding.h"
#include "movramake/ratecontrol/plane_costs.h"
#include "tests/support/test_seed.h"
#include "zetutil/movra/plane/plane_decoder.h"

namespace movra {
namespace {

using zet::BlockType;

// Lists the untuned text mode first, then the tuned mode at each effort from 1 up to
// kMaxTuningEffort, so the suite below runs once per mode.
std::vector<Tuning> everyTuning() {
  std::vector<Tuning> tunings = {Tuning{}};
  for (std::uint32_t effort = 1; effort <= kMaxTuningEffort; ++effort) tunings.push_back({true, effort});
  return tunings;
}

// Measures a size x size square of two pictures that share one pitch, as each mode measures: the
// tuned mode sums squared differences, the text mode absolute ones. A difference of 3 adds 9 in
// the first and 3 in the second.
std::uint32_t errorOf(const Tuning& tuning, const std::uint8_t* a, const std::uint8_t* b, std::size_t pitch,
                      unsigned size) {
  std::uint32_t sum = 0;
  for (unsigned row = 0; row < size; ++row) {
    for (unsigned column = 0; column < size; ++column) {
      // The bytes promote to int before subtracting, so 4 - 9 gives -5 and abs makes it 5 rather
      // than a wrapped unsigned value.
      const auto d = static_cast<std::uint32_t>(std::abs(a[row * pitch + column] - b[row * pitch + column]));
      sum += tuning.tuned ? d * d : d;
    }
  }
  return sum;
}

// A 32 x 32 plane whose blocks are coded as chosen, all but the one under
// test skipped, and decoded again.
class CandidateErrors : public ::testing::TestWithParam<Tuning> {
 protected:
  static constexpr std::uint32_t kSize = 32;

  // Successive calls keep drawing from the same generator, so each noise level gets fresh pictures
  // rather than the same one with more noise.
  void makePictures(std::mt19937& random, std::uint32_t noise) {
    reference_.resize(kSize * kSize);
    source_.resize(kSize * kSize);
    for (std::uint32_t y = 0; y < kSize; ++y) {
      for (std::uint32_t x = 0; x < kSize; ++x) {
        // The cast keeps only the low eight bits, so where x * 7 + y * 4 passes 255 the ramp
        // wraps, giving sharp steps inside some blocks.
        reference_[y * kSize + x] = static_cast<std::uint8_t>(x * 7 + y * 4 + random() % 24);
      }
    }
    // The picture moved by (2, 1), brightened, with noise; an edge across it.
    for (std::uint32_t y = 0; y < kSize; ++y) {
      for (std::uint32_t x = 0; x < kSize; ++x) {
        // Source pixel (x, y) copies reference pixel (x - 2, y - 1), held to the first column or
        // row at the edges: (5, 3) copies (3, 2), and (1, 0) copies (0, 0).
        const std::uint32_t from = (y == 0 ? 0 : y - 1) * kSize + (x < 2 ? 0 : x - 2);
        // Pixels with x + y above 30 gain a further 60, so the lower-right triangle differs from
        // anything the shift alone explains.
        const int edge = x + y > 30 ? 60 : 0;
        // Noise adds 0 to noise inclusive on top of the brightening by 5, and the clamp keeps the
        // sum within a byte.
        source_[y * kSize + x] =
            static_cast<std::uint8_t>(std::clamp(reference_[from] + 5 + edge + static_cast<int>(random() % (noise + 1)), 0, 255));
      }
    }
  }

  // Codes the plane with the choices in lists and subtypes, decodes the bytes, and requires the
  // decoder's picture to equal the coder's own rebuilt plane, so distortions can be checked
  // against what a decoder really shows.
  std::vector<std::uint8_t> codeAndDecode(std::vector<CandidateList>& lists, std::vector<std::uint8_t>& subtypes) {
    // The output gets 8 bytes per pixel; result.fits below confirms the coded plane stayed within
    // it.
    std::vector<std::uint8_t> rebuilt(kSize * kSize), coded(kSize * kSize * 8);
    const PlaneToCode plane{source_.data(), reference_.data(), rebuilt.data(), kSize, kSize, lists.data(),
                            subtypes.data(), GetParam()};
    const CodedPlane result = codePlane(plane, coded.data(), coded.size());
    EXPECT_TRUE(result.fits);
    std::vector<std::uint8_t> buffers(zet::planeValueBuffersBytes(kSize)), decoded(kSize * kSize);
    // Decoding is bounded by coded.data() + result.bytes, so only the bytes codePlane reported are
    // read.
    const zet::PlaneDecodeResult read =
        zet::MovraPlaneDecode(decoded.data(), reference_.data(), kSize, kSize, kSize, coded.data(),
                              coded.data() + result.bytes, {buffers.data(), kSize}, 0);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(decoded, rebuilt);
    return decoded;
  }

  std::vector<std::uint8_t> reference_, source_;
};

TEST_P(CandidateErrors, EveryBlockCandidateErrsAsItsDecodedBlock) {
  const Tuning tuning = GetParam();
  std::mt19937 random(zet::testing::testSeed());
  const BlockCosts costs = blockCostsOf(initialPlaneCosts(kLuma));
  // Noise levels 0, 6 and 40 run the same checks from a shift with no noise up to heavy noise.
  for (const std::uint32_t noise : {0u, 6u, 40u}) {
    makePictures(random, noise);
    for (const bool inter : {false, true}) {
      // The block at (8, 16), whose vector reaches back across the plane.
      const std::uint32_t x = 8, y = 16, index = (y / 8) * (kSize / 8) + x / 8;
      BlockInputs inputs;
      inputs.inter = inter;
      inputs.tuning = tuning;
      gatherBlock({&source_[y * kSize + x], kSize}, inputs.source.data());
      std::vector<CandidateList> lists(16);
      std::vector<std::uint8_t> subtypes(16);
      CandidateList& list = lists[index];
      if (inter) {
        gatherBlock({&reference_[y * kSize + x], kSize}, inputs.reference.data());
        // The vector is stored in the list so the coder predicts from the same place the
        // candidates were built from.
        const MotionVector vector = searchMotion({reference_.data(), kSize, kSize, kSize}, x, y, inputs.source.data());
        list.dx = vector.dx;
        list.dy = vector.dy;
        gatherBlock({&reference_[(y + vector.dy) * kSize + x + vector.dx], kSize}, inputs.prediction.data());
      }
      buildBlockCandidates(inputs, costs, list);
      ASSERT_GT(list.count, 0);
      for (unsigned c = 0; c < list.count; ++c) {
        const Candidate candidate = list.candidates[c];
        SCOPED_TRACE(testing::Message() << "noise " << noise << " inter " << inter << " type "
                                        << static_cast<int>(candidate.type) << " parameter " << candidate.parameter);
        // Setting chosen to each candidate in turn makes the coder write exactly that candidate
        // for the block under test.
        list.chosen = candidate;
        const std::vector<std::uint8_t> decoded = codeAndDecode(lists, subtypes);
        EXPECT_EQ(errorOf(tuning, &decoded[y * kSize + x], &source_[y * kSize + x], kSize, 8), candidate.distortion);
      }
    }
  }
}

TEST_P(CandidateErrors, EveryAreaCandidateErrsAsItsDecodedArea) {
  const Tuning tuning = GetParam();
  std::mt19937 random(zet::testing::testSeed());
  const BlockCosts costs = blockCostsOf(initialPlaneCosts(kLuma));
  for (const std::uint32_t noise : {0u, 6u, 40u}) {
    makePictures(random, noise);
    // The area at (16, 16): its top-left block carries the scaled coding.
    const std::uint32_t x = 16, y = 16, first = (y / 8) * (kSize / 8) + x / 8;
    AreaInputs inputs;
    inputs.tuning = tuning;
    for (unsigned row = 0; row < 16; ++row) {
      std::copy_n(&source_[(y + row) * kSize + x], 16, inputs.source.begin() + row * 16);
    }
    CandidateList area;
    buildAreaCandidates(inputs, costs, area);
    ASSERT_GT(area.count, 0);
    for (unsigned c = 0; c < area.count; ++c) {
      const Candidate candidate = area.candidates[c];
      SCOPED_TRACE(testing::Message() << "noise " << noise << " type " << static_cast<int>(candidate.type)
                                      << " parameter " << candidate.parameter);
      std::vector<CandidateList> lists(16);
      std::vector<std::uint8_t> subtypes(16);
      // The area's candidate type travels in the top-left block's subtype, its parameter in that
      // block's chosen entry.
      lists[first].chosen = {BlockType::kScaled, candidate.parameter, 0, 0};
      subtypes[first] = static_cast<std::uint8_t>(candidate.type);
      // The area's four blocks are first, first + 1, first + 4 and first + 5, since each block row
      // holds four blocks.
      lists[first + kSize / 8].chosen = {BlockType::kScaled, 0, 0, 0};
      lists[first + 1].chosen.type = kCoveredBlock;
      lists[first + kSize / 8 + 1].chosen.type = kCoveredBlock;
      const std::vector<std::uint8_t> decoded = codeAndDecode(lists, subtypes);
      // The error is taken over the whole 16 x 16 area, as the area candidate's distortion covers
      // all four blocks.
      EXPECT_EQ(errorOf(tuning, &decoded[y * kSize + x], &source_[y * kSize + x], kSize, 16), candidate.distortion);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CandidateErrors, ::testing::ValuesIn(everyTuning()),
                         [](const ::testing::TestParamInfo<Tuning>& mode) {
                           // Gives the instances readable names such as Text and TunedEffort1.
                           return mode.param.tuned ? "TunedEffort" + std::to_string(mode.param.effort)
                                                   : std::string("Text");
                         });

// The chosen pair against every split of the sorted samples, each side
// taken to its rounded mean.
TEST(TunedColours, PatternMeansLeaveTheLeastSquaredErrorOfAnySplit) {
  std::mt19937 random(zet::testing::testSeed());
  for (unsigned trial = 0; trial < 300; ++trial) {
    BlockSamples sorted;
    // Spreads of 1 to 256 vary how many samples repeat; a spread of 1 makes every sample 0, which
    // exercises the single-colour case.
    const std::uint32_t spread = 1 + random() % 256;
    for (std::uint8_t& v : sorted) v = static_cast<std::uint8_t>(random() % spread);
    std::sort(sorted.begin(), sorted.end());
    const auto chosen = choosePatternMeans(sorted);
    // Because the samples are sorted, equal first and last samples mean a single value, for which
    // no two-colour pattern exists.
    if (sorted[0] == sorted[63]) {
      EXPECT_FALSE(chosen);
      continue;
    }
    ASSERT_TRUE(chosen);
    const auto splitError = [&](unsigned split, std::uint8_t low, std::uint8_t high) {
      std::uint32_t sum = 0;
      for (unsigned k = 0; k < 64; ++k) {
        const int d = sorted[k] - (k < split ? low : high);
        sum += static_cast<std::uint32_t>(d * d);
      }
      return sum;
    };
    std::uint32_t best = ~0u;
    std::uint32_t chosenError = ~0u;
    // Splits 1 to 63 leave both sides non-empty, so neither mean divides by zero.
    for (unsigned split = 1; split < 64; ++split) {
      std::uint32_t lowSum = 0, highSum = 0;
      for (unsigned k = 0; k < 64; ++k) (k < split ? lowSum : highSum) += sorted[k];
      // Adding half the count rounds half up: a low side of 3 samples summing 10 gives (10 + 1) /
      // 3 = 3.
      const auto low = static_cast<std::uint8_t>((lowSum + split / 2) / split);
      const auto high = static_cast<std::uint8_t>((highSum + (64 - split) / 2) / (64 - split));
      const std::uint32_t error = splitError(split, low, high);
      best = std::min(best, error);
      // Several splits can give the chosen pair, so the least error among them is the one
      // compared.
      if (low == chosen->low && high == chosen->high) chosenError = std::min(chosenError, error);
    }
    EXPECT_EQ(chosenError, best);
    // Assigning each sample to the nearer of the two colours can only match or beat a fixed split
    // with those colours, so the error is at most the best split's.
    EXPECT_LE(patternSquaredError(sorted, *chosen), best) << "each sample takes the nearer colour";
  }
}

TEST(TunedColours, AFillIsTheRoundedMean) {
  BlockInputs inputs;
  inputs.tuning = {true, kDefaultTuningEffort};
  // The mean is (48 * 10 + 16 * 200) / 64 = 3680 / 64 = 57.5.
  for (unsigned p = 0; p < 64; ++p) inputs.source[p] = p < 48 ? 10 : 200;  // median 10, mean 57.5
  CandidateList list;
  buildBlockCandidates(inputs, blockCostsOf(initialPlaneCosts(kLuma)), list);
  ASSERT_GT(list.count, 0);
  EXPECT_EQ(list.candidates[0].type, BlockType::kFill);
  // 57.5 rounds up to 58, showing the tuned fill takes the rounded mean rather than the median of
  // 10.
  EXPECT_EQ(list.candidates[0].parameter, 58);
}

}  // namespace
}  // namespace movra
