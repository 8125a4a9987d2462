// The SAD variants against the plain sums, on random samples drawn from few
// values and from the extremes.
#include <gtest/gtest.h>

#include <vector>

#include "movramake/blocks/area_candidates.h"
#include "movramake/dsp/block_sad.h"
#include "tests/movramake/dsp/kernel_checks.h"
#include "tests/movramake/dsp/random_samples.h"

namespace movra {
namespace {

using testing::kSampleLevels;
using testing::randomSamples;

// Full sums, and bounded sums of plane blocks at any offset against limits
// on either side of the sum: an abandoned sum only has to pass the limit.
void compareSumsAndBounds(std::mt19937& random, const SadKernels& plain, const SadKernels& variant) {
  std::vector<std::uint8_t> plane(40 * 24), samples(64), other(64);
  for (int trial = 0; trial < 2000; ++trial) {
    const int spread = 1 + static_cast<int>(random() % 256);
    for (auto& v : plane) v = static_cast<std::uint8_t>(random() % spread);
    for (auto& v : samples) v = static_cast<std::uint8_t>(random() % spread);
    for (auto& v : other) v = static_cast<std::uint8_t>(random() % spread);
    ASSERT_EQ(variant.sad64(samples.data(), other.data()), plain.sad64(samples.data(), other.data()));
    const std::uint8_t* block = &plane[(random() % 17) * 40 + random() % 33];
    const std::uint32_t full = plain.sadBounded(block, 40, samples.data(), ~0u);
    const std::uint32_t limit = static_cast<std::uint32_t>(random() % (full + 2));
    for (const SadKernels* kernels : {&plain, &variant}) {
      const std::uint32_t bounded = kernels->sadBounded(block, 40, samples.data(), limit);
      if (full <= limit) {
        ASSERT_EQ(bounded, full) << "limit " << limit;
      } else {
        ASSERT_GT(bounded, limit);
      }
    }
  }
}

void compareDoubled(std::mt19937& random, const SadKernels& plain, const SadKernels& variant) {
  for (const std::uint32_t levels : kSampleLevels) {
    for (unsigned trial = 0; trial < 100; ++trial) {
      const BlockSamples block = randomSamples<64>(random, levels);
      const AreaSamples area = randomSamples<256>(random, levels);
      ASSERT_EQ(variant.sadDoubled(block.data(), area.data()), plain.sadDoubled(block.data(), area.data()));
    }
  }
}

void compareTwoLevelsAtEverySplit(std::mt19937& random, const SadKernels& plain, const SadKernels& variant) {
  for (const std::uint32_t levels : kSampleLevels) {
    for (unsigned trial = 0; trial < 20; ++trial) {
      const BlockSamples samples = randomSamples<64>(random, levels);
      const auto low = static_cast<std::uint8_t>(random() % 256), high = static_cast<std::uint8_t>(random() % 256);
      for (unsigned split = 0; split <= 64; ++split) {
        ASSERT_EQ(variant.sadTwoLevels(samples.data(), split, low, high),
                  plain.sadTwoLevels(samples.data(), split, low, high))
            << "split " << split;
      }
    }
  }
}

// The largest doubled sum, one doubled sample against its meaning, and a
// split between two levels.
void knownSums(const SadKernels& variant) {
  BlockSamples block{};
  AreaSamples area;
  area.fill(255);
  EXPECT_EQ(variant.sadDoubled(block.data(), area.data()), 256u * 255u);
  block[9] = 255;  // row 1, column 1: area rows 2 and 3, columns 2 and 3
  EXPECT_EQ(variant.sadDoubled(block.data(), area.data()), 252u * 255u);
  const BlockSamples zeros{};
  EXPECT_EQ(variant.sadTwoLevels(zeros.data(), 10, 1, 255), 10u + 54u * 255u);
}

}  // namespace

void addBlockSadChecks(zet::testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("SadSumsAndBounds", sadKernelVariants(), compareSumsAndBounds)
      .compareWithPlain("SadDoubled", sadKernelVariants(), compareDoubled)
      .compareWithPlain("SadTwoLevelsAtEverySplit", sadKernelVariants(), compareTwoLevelsAtEverySplit)
      .fixedCases("SadKnownSums", sadKernelVariants(), knownSums);
}

}  // namespace movra
