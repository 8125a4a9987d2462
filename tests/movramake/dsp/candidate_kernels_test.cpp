// The fast ways of computing a block's candidates against the plain rules
// they replace, on random samples drawn from few values (many ties) and
// from the extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "movramake/blocks/area_candidates.h"
#include "movramake/blocks/pattern_coding.h"
#include "movramake/dsp/block_sad.h"
#include "tests/movramake/dsp/random_samples.h"
#include "tests/support/test_seed.h"

namespace movra {
namespace {

using testing::kSampleLevels;
using testing::randomSamples;

TEST(PatternError, EqualsTheErrorOfTheBuiltPattern) {
  std::mt19937 random(zet::testing::testSeed());
  for (const std::uint32_t levels : kSampleLevels) {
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
  std::mt19937 random(zet::testing::testSeed());
  for (const std::uint32_t levels : kSampleLevels) {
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
