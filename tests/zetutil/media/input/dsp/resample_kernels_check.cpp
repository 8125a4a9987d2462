// Every resampler kernel variant against the plain one: random taps with
// indices in any order and repeated, weights of either sign and sums that
// land beyond both ends of a channel, and cache columns of every block width.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/support/kernel_check.h"
#include "zetutil/media/input/dsp/resample_kernels.h"

namespace zet {
namespace {

std::uint32_t below(std::mt19937& random, std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); }

struct RandomTaps {
  std::vector<std::uint32_t> start{0}, index;
  std::vector<double> weight;

  RandomTaps(std::mt19937& random, std::uint32_t samples, std::uint32_t sourceSamples) {
    std::uniform_real_distribution<double> weights(-0.4, 1.2);
    for (std::uint32_t i = 0; i < samples; ++i) {
      const std::uint32_t count = below(random, 7);  // 0 taps too
      for (std::uint32_t t = 0; t < count; ++t) {
        index.push_back(below(random, sourceSamples));
        weight.push_back(weights(random));
      }
      start.push_back(static_cast<std::uint32_t>(index.size()));
    }
  }
  ResampleTaps taps() const { return {start.data(), index.data(), weight.data()}; }
};

std::uint8_t sample(std::mt19937& random) {
  static constexpr std::uint8_t kEdges[] = {0, 1, 254, 255};
  return random() % 2 ? kEdges[random() % 4] : static_cast<std::uint8_t>(random());
}

void compareRowFiltering(std::mt19937& random, const ResampleKernels& plain, const ResampleKernels& variant) {
  for (int round = 0; round < 2000; ++round) {
    const std::uint32_t sourceWidth = 1 + below(random, 40), columns = 1 + below(random, 20), first = below(random, 5);
    const RandomTaps taps(random, first + columns, sourceWidth);
    std::vector<std::uint8_t> row(4 * sourceWidth);
    for (auto& b : row) b = sample(random);
    std::vector<double> plainOut(4 * columns + 4, -1.0), variantOut(4 * columns + 4, -1.0);
    plain.filterRow(row.data(), taps.taps(), first, columns, plainOut.data());
    variant.filterRow(row.data(), taps.taps(), first, columns, variantOut.data());
    // Bit for bit: the same doubles in the same places, the guard untouched.
    ASSERT_EQ(0, std::memcmp(plainOut.data(), variantOut.data(), 8 * plainOut.size()))
        << columns << " columns from " << first << " of a " << sourceWidth << "-pixel row, round " << round;
  }
}

void compareCacheFiltering(std::mt19937& random, const ResampleKernels& plain, const ResampleKernels& variant) {
  std::uniform_real_distribution<double> values(-40.0, 300.0);
  for (int round = 0; round < 2000; ++round) {
    const std::uint32_t sourceRows = 1 + below(random, 30), columns = 1 + below(random, 16), row = below(random, 4);
    const RandomTaps taps(random, row + 1, sourceRows);
    const std::size_t stride = 4 * columns;
    std::vector<double> cache(stride * sourceRows);
    for (auto& v : cache) {
      // Values at the rounding edges as well as anywhere.
      static constexpr double kEdges[] = {0.0, -0.0, 254.5, 254.49999999, 0.5000001, 1e9, -1e9};
      v = random() % 3 == 0 ? kEdges[random() % 7] : values(random);
    }
    std::vector<std::uint32_t> plainOut(columns + 1, 0xDEADBEEF), variantOut(columns + 1, 0xDEADBEEF);
    plain.filterCache(cache.data(), stride, taps.taps(), row, columns, plainOut.data());
    variant.filterCache(cache.data(), stride, taps.taps(), row, columns, variantOut.data());
    ASSERT_EQ(plainOut, variantOut) << columns << " columns, " << sourceRows << " cached rows, round " << round;
  }
}

// One tap of weight 1 on a value puts the value itself through the
// conversion back to a byte.
void convertsBackLikeTheDefinition(const ResampleKernels& variant) {
  const double values[] = {-5.0, 0.0, 0.4, 0.500001, 0.5000009, 1.5, 253.50000099, 254.49, 254.5, 300.0};
  for (const double v : values) {
    const double cache[4] = {v, v, v, v};
    const std::uint32_t start[] = {0, 1};
    const std::uint32_t index[] = {0};
    const double weight[] = {1.0};
    std::uint32_t out = 0;
    variant.filterCache(cache, 4, {start, index, weight}, 0, 1, &out);
    const std::uint32_t channel = v <= 0 ? 0 : v >= 254.5 ? 255 : std::uint32_t(v + double{0.499999f});
    EXPECT_EQ(out, channel * 0x01010101u) << v;
  }
}

}  // namespace

void addResampleChecks(testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("ResampleRows", resampleKernelVariants(), compareRowFiltering)
      .compareWithPlain("ResampleCache", resampleKernelVariants(), compareCacheFiltering)
      .fixedCases("ResampleConversionBack", resampleKernelVariants(), convertsBackLikeTheDefinition);
}

}  // namespace zet
