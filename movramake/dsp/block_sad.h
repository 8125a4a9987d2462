// Sums of absolute differences of 8 x 8 blocks, the encoder's error
// measure, with a plain and an SSE2 variant that give the same results,
// chosen once from the processor's features (movramake/dsp/kernel_dispatch).
#pragma once

#include <cstdint>

#include "movramake/blocks/block_view.h"
#include "platform/cpu.h"

namespace movra {

struct SadKernels {
  // 64 contiguous samples against each other.
  std::uint32_t (*sad64)(const std::uint8_t* a, const std::uint8_t* b);
  // A plane block against 64 contiguous samples: the SAD when it is at most
  // `limit`, otherwise some value above `limit` (the sum may be abandoned
  // as soon as it passes the limit).
  std::uint32_t (*sadBounded)(const std::uint8_t* block, std::size_t pitch, const std::uint8_t* samples,
                              std::uint32_t limit);
  // 64 contiguous samples, each doubled to a 2 x 2 square, against 256
  // contiguous samples of a 16 x 16 area.
  std::uint32_t (*sadDoubled)(const std::uint8_t* block, const std::uint8_t* area);
  // 64 contiguous samples against 64 whose first `split` (0..64) are `low`
  // and the others `high`.
  std::uint32_t (*sadTwoLevels)(const std::uint8_t* samples, unsigned split, std::uint8_t low, std::uint8_t high);
};

const SadKernels& plainSadKernels();
const SadKernels& sse2SadKernels();

const platform::SimdVariants<SadKernels>& sadKernelVariants();
const SadKernels& chosenSadKernels();

// Inline, so that the many small sums of a block's candidates pay only a
// test of the guard before their kernel.
inline const SadKernels& sadKernels() {
  static const SadKernels& chosen = chosenSadKernels();
  return chosen;
}

inline std::uint32_t sad64(const std::uint8_t* a, const std::uint8_t* b) { return sadKernels().sad64(a, b); }

inline std::uint32_t sadDoubled(const std::uint8_t* block, const std::uint8_t* area) {
  return sadKernels().sadDoubled(block, area);
}

inline std::uint32_t sadTwoLevels(const std::uint8_t* samples, unsigned split, std::uint8_t low, std::uint8_t high) {
  return sadKernels().sadTwoLevels(samples, split, low, high);
}

inline std::uint32_t sadBounded(const ConstBlock& block, const std::uint8_t* samples, std::uint32_t limit) {
  return sadKernels().sadBounded(block.data, block.pitch, samples, limit);
}

}  // namespace movra
