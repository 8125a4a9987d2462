// The sample sort's variants against the standard sort.
#include <gtest/gtest.h>

#include <algorithm>

#include "movramake/dsp/sample_sort.h"
#include "tests/movramake/dsp/kernel_checks.h"
#include "tests/movramake/dsp/random_samples.h"

namespace movra {
namespace {

// Runs 200 trials at each level count in kSampleLevels, 800 blocks of 64 samples in all. It stops
// at the first block whose sorted result differs from the plain kernel's, and the message names
// that block's level count and trial.
void compareSorts(std::mt19937& random, const SampleSortKernels& plain, const SampleSortKernels& variant) {
  for (const std::uint32_t levels : testing::kSampleLevels) {
    for (unsigned trial = 0; trial < 200; ++trial) {
      const BlockSamples samples = testing::randomSamples<64>(random, levels);
      ASSERT_EQ(variant.sort(samples), plain.sort(samples)) << levels << " levels, trial " << trial;
    }
  }
}

// All equal, and every sample in the wrong place.
void sortsFlatAndDescendingBlocks(const SampleSortKernels& variant) {
  BlockSamples flat;
  flat.fill(255);
  EXPECT_EQ(variant.sort(flat), flat);
  BlockSamples descending;
  // 255 - p * 4 runs from 255 down to 3, so all 64 samples are distinct and every one of them has
  // to move; the expected order comes from std::sort.
  for (unsigned p = 0; p < 64; ++p) descending[p] = static_cast<std::uint8_t>(255 - p * 4);
  BlockSamples ascending = descending;
  std::sort(ascending.begin(), ascending.end());
  EXPECT_EQ(variant.sort(descending), ascending);
}

}  // namespace

void addSampleSortChecks(zet::testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("SampleSort", sampleSortKernelVariants(), compareSorts)
      .fixedCases("SampleSortFlatAndDescending", sampleSortKernelVariants(), sortsFlatAndDescendingBlocks);
}

}  // namespace movra
