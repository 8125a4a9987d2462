/*
 * Scalar sums of absolute byte differences over the 64 samples of an 8x8 block, gathered into the
 * plain SadKernels table: two contiguous blocks, a block read with a pitch, a block doubled
 * against a 16x16 area, and samples against two levels.
 */
#include <cstdlib>

#include "movramake/dsp/block_sad.h"

namespace movra {
namespace {

std::uint32_t sad64Plain(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < 64; ++i) sum += static_cast<std::uint32_t>(std::abs(a[i] - b[i]));
  return sum;
}

std::uint32_t sadBoundedPlain(const std::uint8_t* block, std::size_t pitch, const std::uint8_t* samples,
                              std::uint32_t limit) {
  std::uint32_t sum = 0;
  for (unsigned row = 0; row < 8; ++row) {
    const std::uint8_t* line = block + row * pitch;
    const std::uint8_t* wanted = samples + row * 8;
    for (unsigned column = 0; column < 8; ++column) {
      sum += static_cast<std::uint32_t>(std::abs(line[column] - wanted[column]));
    }
    // Tested after each full row, so a returned sum above `limit` may be partial and only shows
    // that the limit was passed.
    if (sum > limit) return sum;
  }
  return sum;
}

std::uint32_t sadDoubledPlain(const std::uint8_t* block, const std::uint8_t* area) {
  std::uint32_t sum = 0;
  for (unsigned p = 0; p < 256; ++p) {
    // Area position p is row p / 16, column p % 16, and each maps to block row and column halved;
    // e.g. p = 50 (row 3, column 2) reads block[9].
    sum += static_cast<std::uint32_t>(std::abs(block[(p / 32) * 8 + (p % 16) / 2] - area[p]));
  }
  return sum;
}

std::uint32_t sadTwoLevelsPlain(const std::uint8_t* samples, unsigned split, std::uint8_t low, std::uint8_t high) {
  std::uint32_t sum = 0;
  for (unsigned k = 0; k < 64; ++k) {
    // Positions below `split` expect `low` and the rest `high`; split 0 makes every target `high`,
    // split 64 every one `low`.
    const int target = k < split ? low : high;
    sum += static_cast<std::uint32_t>(std::abs(target - samples[k]));
  }
  return sum;
}

constexpr SadKernels kPlain = {sad64Plain, sadBoundedPlain, sadDoubledPlain, sadTwoLevelsPlain};

}  // namespace

const SadKernels& plainSadKernels() { return kPlain; }

}  // namespace movra
