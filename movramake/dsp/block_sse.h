// Sums of squared differences of 8 x 8 blocks, the tuned mode's error
// measure (the text mode's is the SAD of movramake/dsp/block_sad.h), with a
// plain and an SSE2 variant that give the same results, chosen once from the
// processor's features (movramake/dsp/kernel_dispatch). A block's sum is at
// most 64 x 255^2 and an area's 256 x 255^2, well inside 32 bits.
#pragma once

#include <cstdint>

#include "platform/cpu.h"

namespace movra {

struct SseKernels {
  // 64 contiguous samples against each other.
  std::uint32_t (*sse64)(const std::uint8_t* a, const std::uint8_t* b);
  // 64 contiguous samples, each doubled to a 2 x 2 square, against 256
  // contiguous samples of a 16 x 16 area.
  std::uint32_t (*sseDoubled)(const std::uint8_t* block, const std::uint8_t* area);
};

const SseKernels& plainSseKernels();
const SseKernels& sse2SseKernels();

const platform::SimdVariants<SseKernels>& sseKernelVariants();
const SseKernels& chosenSseKernels();

inline const SseKernels& sseKernels() {
  static const SseKernels& chosen = chosenSseKernels();
  return chosen;
}

inline std::uint32_t sse64(const std::uint8_t* a, const std::uint8_t* b) { return sseKernels().sse64(a, b); }

inline std::uint32_t sseDoubled(const std::uint8_t* block, const std::uint8_t* area) {
  return sseKernels().sseDoubled(block, area);
}

}  // namespace movra
