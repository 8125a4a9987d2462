/*
 * Scalar sums of squared byte differences for two contiguous 64-sample blocks and for a block
 * doubled against a 16x16 area, forming the plain SseKernels table.
 */
#include "movramake/dsp/block_sse.h"

namespace movra {
namespace {

// A difference lies in -255..255, so its square (at most 65025) fits int, and 256 such squares fit
// 32 bits.
std::uint32_t squared(int difference) { return static_cast<std::uint32_t>(difference * difference); }

std::uint32_t sse64Plain(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < 64; ++i) sum += squared(a[i] - b[i]);
  return sum;
}

std::uint32_t sseDoubledPlain(const std::uint8_t* block, const std::uint8_t* area) {
  std::uint32_t sum = 0;
  for (unsigned p = 0; p < 256; ++p) sum += squared(block[(p / 32) * 8 + (p % 16) / 2] - area[p]);
  return sum;
}

constexpr SseKernels kPlain = {sse64Plain, sseDoubledPlain};

}  // namespace

const SseKernels& plainSseKernels() { return kPlain; }

}  // namespace movra
