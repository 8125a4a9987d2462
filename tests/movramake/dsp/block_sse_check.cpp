// The squared-error variants against the plain sums, on random samples drawn
// from few values and from the extremes, where a 16-bit lane would overflow.
#include <gtest/gtest.h>

#include "movramake/blocks/area_candidates.h"
#include "movramake/dsp/block_sse.h"
#include "tests/movramake/dsp/kernel_checks.h"
#include "tests/movramake/dsp/random_samples.h"

namespace movra {
namespace {

using testing::kSampleLevels;
using testing::randomSamples;

void compareSums(std::mt19937& random, const SseKernels& plain, const SseKernels& variant) {
  for (const std::uint32_t levels : kSampleLevels) {
    for (unsigned trial = 0; trial < 200; ++trial) {
      const BlockSamples a = randomSamples<64>(random, levels), b = randomSamples<64>(random, levels);
      const AreaSamples area = randomSamples<256>(random, levels);
      ASSERT_EQ(variant.sse64(a.data(), b.data()), plain.sse64(a.data(), b.data()));
      ASSERT_EQ(variant.sseDoubled(a.data(), area.data()), plain.sseDoubled(a.data(), area.data()));
    }
  }
}

// The largest sums, and one doubled sample against the four it covers.
void knownSums(const SseKernels& variant) {
  BlockSamples block{};
  BlockSamples full;
  full.fill(255);
  AreaSamples area;
  area.fill(255);
  EXPECT_EQ(variant.sse64(block.data(), full.data()), 64u * 255u * 255u);
  EXPECT_EQ(variant.sseDoubled(block.data(), area.data()), 256u * 255u * 255u);
  block[9] = 253;  // row 1, column 1: area rows 2 and 3, columns 2 and 3
  EXPECT_EQ(variant.sseDoubled(block.data(), area.data()), 252u * 255u * 255u + 4u * 4u);
}

}  // namespace

void addBlockSseChecks(zet::testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("SseSums", sseKernelVariants(), compareSums)
      .fixedCases("SseKnownSums", sseKernelVariants(), knownSums);
}

}  // namespace movra
