// The de-noising median variants against the plain routine on random rows
// of every width, and every variant against a sort of the nine bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "tests/support/kernel_check.h"
#include "zetutil/media/input/dsp/median_kernels.h"

namespace zet {
namespace {

struct RandomRows {
  std::size_t bytes;
  std::vector<std::uint8_t> rows;  // above, row, below

  RandomRows(std::mt19937& random, std::size_t width) : bytes(4 * width), rows(3 * bytes) {
    // Few distinct values make ties common.
    const unsigned spread = random() % 2 ? 4 : 256;
    for (auto& b : rows) b = static_cast<std::uint8_t>(random() % spread * (256 / spread));
  }

  // `out` starts as a marker everywhere, so bytes written out of range show.
  std::vector<std::uint8_t> median(const MedianKernels& kernels) const {
    std::vector<std::uint8_t> out(bytes, 0xA5);
    kernels.medianRow(rows.data(), rows.data() + bytes, rows.data() + 2 * bytes, out.data(), bytes);
    return out;
  }
};

std::size_t randomWidth(std::mt19937& random) { return 3 + random() % (random() % 4 == 0 ? 80 : 12); }

void compareRows(std::mt19937& random, const MedianKernels& plain, const MedianKernels& variant) {
  for (int round = 0; round < 3000; ++round) {
    const RandomRows rows(random, randomWidth(random));
    ASSERT_EQ(rows.median(variant), rows.median(plain)) << rows.bytes / 4 << " pixels, round " << round;
  }
}

void checkDefinition(std::mt19937& random, const MedianKernels& variant) {
  for (int round = 0; round < 300; ++round) {
    const RandomRows rows(random, randomWidth(random));
    const std::vector<std::uint8_t> out = rows.median(variant);
    for (std::size_t i = 0; i < rows.bytes; ++i) {
      std::uint8_t expected = 0xA5;
      if (i >= 4 && i + 4 < rows.bytes) {
        std::array<std::uint8_t, 9> nine;
        for (std::size_t k = 0; k < 9; ++k) nine[k] = rows.rows[(k / 3) * rows.bytes + i - 4 + 4 * (k % 3)];
        std::nth_element(nine.begin(), nine.begin() + 4, nine.end());
        expected = nine[4];
      }
      ASSERT_EQ(out[i], expected) << "byte " << i << " of " << rows.bytes;
    }
  }
}

}  // namespace

void addMedianChecks(testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("MedianRows", medianKernelVariants(), compareRows)
      .everyVariant("MedianDefinition", medianKernelVariants(), checkDefinition);
}

}  // namespace zet
