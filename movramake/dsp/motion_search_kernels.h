// The motion search's ways of finding a block's vector, which give the same
// vector: one offset at a time in visiting order (plain), and every offset's
// SAD at once with AVX2; chosen once from the processor's features
// (movramake/dsp/kernel_dispatch).
#pragma once

#include "movramake/blocks/motion_search.h"
#include "platform/cpu.h"

namespace movra {

struct MotionSearchKernels {
  // What searchMotion finds.
  MotionVector (*search)(const MotionSearchArea& area, std::uint32_t x, std::uint32_t y,
                         const std::uint8_t* source);
};

const MotionSearchKernels& plainMotionSearchKernels();
const MotionSearchKernels& avx2MotionSearchKernels();

const platform::SimdVariants<MotionSearchKernels>& motionSearchKernelVariants();
const MotionSearchKernels& chosenMotionSearchKernels();

inline const MotionSearchKernels& motionSearchKernels() {
  static const MotionSearchKernels& chosen = chosenMotionSearchKernels();
  return chosen;
}

}  // namespace movra
