// The fast ways of computing a block's candidates against the plain rules
// they replace, on random samples drawn from few values (many ties) and
// from the extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "movramake/blocks/area_candidates.h"
#include "movramake/dsp/block_sad.h"
#include "movramake/blocks/pattern_coding.h"
#include "platform/cpu.h"
#include "movramake/dsp/sample_sort.h"

namespace movra {
namespace {

// Samples from `levels` values spread over 0..255 (2 levels: 0 and 255).
template <std::size_t N>
std::array<std::uint8_t, N> randomSamples(std::mt19937& random, std::uint32_t levels) {
  std::array<std::uint8_t, N> samples{};
  for (std::uint8_t& value : samples) {
    value = static_cast<std::uint8_t>(static_cast<std::uint32_t>(random() % levels) * 255 / (levels - 1));
  }
  return samples;
}

constexpr std::uint32_t kLevels[] = {2, 3, 17, 256};

TEST(SampleSort, Avx2AgreesWithThePlainSort) {
  if (!platform::cpuFeatures().avx2) GTEST_SKIP() << "no AVX2";
  std::mt19937 random(11);
  for (const std::uint32_t levels : kLevels) {
    for (unsigned trial = 0; trial < 200; ++trial) {
      const BlockSamples samples = randomSamples<64>(random, levels);
      ASSERT_EQ(sortedSamplesAvx2(samples), sortedSamplesPlain(samples)) << levels << " levels, trial " << trial;
    }
  }
  BlockSamples flat;
  flat.fill(255);
  EXPECT_EQ(sortedSamplesAvx2(flat), flat);
  BlockSamples descending;
  for (unsigned p = 0; p < 64; ++p) descending[p] = static_cast<std::uint8_t>(255 - p * 4);
  EXPECT_EQ(sortedSamplesAvx2(descending), sortedSamplesPlain(descending));
}

TEST(SadKernels, DoubledBlockSse2AgreesWithThePlainSum) {
  std::mt19937 random(12);
  const SadKernels& plain = plainSadKernels();
  const SadKernels& sse2 = sse2SadKernels();
  for (const std::uint32_t levels : kLevels) {
    for (unsigned trial = 0; trial < 100; ++trial) {
      const BlockSamples block = randomSamples<64>(random, levels);
      const AreaSamples area = randomSamples<256>(random, levels);
      ASSERT_EQ(sse2.sadDoubled(block.data(), area.data()), plain.sadDoubled(block.data(), area.data()));
    }
  }
  // Largest possible sum, and the plain rule checked against its meaning.
  BlockSamples block{};
  AreaSamples area;
  area.fill(255);
  EXPECT_EQ(sse2.sadDoubled(block.data(), area.data()), 256u * 255u);
  block[9] = 255;  // row 1, column 1: area rows 2 and 3, columns 2 and 3
  EXPECT_EQ(plain.sadDoubled(block.data(), area.data()), 252u * 255u);
  EXPECT_EQ(sse2.sadDoubled(block.data(), area.data()), 252u * 255u);
}

TEST(SadKernels, TwoLevelsSse2AgreesWithThePlainSumAtEverySplit) {
  std::mt19937 random(14);
  const SadKernels& plain = plainSadKernels();
  const SadKernels& sse2 = sse2SadKernels();
  for (const std::uint32_t levels : kLevels) {
    for (unsigned trial = 0; trial < 20; ++trial) {
      const BlockSamples samples = randomSamples<64>(random, levels);
      const auto low = static_cast<std::uint8_t>(random() % 256), high = static_cast<std::uint8_t>(random() % 256);
      for (unsigned split = 0; split <= 64; ++split) {
        ASSERT_EQ(sse2.sadTwoLevels(samples.data(), split, low, high),
                  plain.sadTwoLevels(samples.data(), split, low, high))
            << "split " << split;
      }
    }
  }
  BlockSamples samples{};
  EXPECT_EQ(sse2.sadTwoLevels(samples.data(), 10, 1, 255), 10u + 54u * 255u);
  EXPECT_EQ(plain.sadTwoLevels(samples.data(), 10, 1, 255), 10u + 54u * 255u);
}

TEST(PatternError, EqualsTheErrorOfTheBuiltPattern) {
  std::mt19937 random(15);
  for (const std::uint32_t levels : kLevels) {
    for (unsigned trial = 0; trial < 100; ++trial) {
      const BlockSamples samples = randomSamples<64>(random, levels);
      // Colours of either order, equal ones, and ones a sample lies midway between.
      PatternColours colours{static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random() % 256)};
      if (trial % 4 == 0) colours.high = colours.low;
      if (trial % 4 == 1) {
        colours = {static_cast<std::uint8_t>(samples[0] / 2), static_cast<std::uint8_t>(samples[0] / 2 + 128)};
      }
      const BlockSamples pattern = patternBlock(patternRows(samples, colours), colours);
      ASSERT_EQ(patternError(samples, colours), plainSadKernels().sad64(pattern.data(), samples.data()));
    }
  }
}

TEST(AreaReduction, FillColourAndCellsFollowTheSortedValues) {
  std::mt19937 random(13);
  for (const std::uint32_t levels : kLevels) {
    for (unsigned trial = 0; trial < 100; ++trial) {
      const AreaSamples area = randomSamples<256>(random, levels);
      AreaSamples sorted = area;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(areaFillColour(area), (sorted[127] + sorted[128]) / 2);
      const BlockSamples reduced = reduceArea(area);
      for (unsigned p = 0; p < 64; ++p) {
        const unsigned top = (p / 8) * 32 + (p % 8) * 2;
        std::array<std::uint8_t, 4> cell = {area[top], area[top + 1], area[top + 16], area[top + 17]};
        std::sort(cell.begin(), cell.end());
        ASSERT_EQ(reduced[p], (cell[1] + cell[2]) / 2) << "cell " << p;
      }
    }
  }
}

}  // namespace
}  // namespace movra
