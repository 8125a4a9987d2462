// What the coefficient code spends on a block depends only on the bit
// widths and zeros of its groups of four, and each group is one 2x2 square
// of block positions. These kernels measure the 16 squares of a block of
// quantised coefficients, with a plain and an SSE2 variant that give the
// same results, chosen once from the processor's features
// (movramake/dsp/kernel_dispatch).
#pragma once

#include <array>
#include <cstdint>

#include "platform/cpu.h"

namespace movra {

// Square s covers rows 2 (s / 4) and 2 (s / 4) + 1, columns 2 (s % 4) and
// 2 (s % 4) + 1. The DC (position 0) is not coded with the others, so it
// counts as zero.
struct SquareShapes {
  std::array<std::uint8_t, 16> width;  // bit width of the largest magnitude
  std::array<std::uint8_t, 16> zeros;  // 0..4
};

inline unsigned squareOf(unsigned position) { return (position / 16) * 4 + (position % 8) / 2; }

struct SquareShapeKernels {
  // `block`: 64 coefficients in natural order, magnitudes below 2^15.
  SquareShapes (*measure)(const std::int32_t* block);
};

const SquareShapeKernels& plainSquareShapeKernels();
const SquareShapeKernels& sse2SquareShapeKernels();

const platform::SimdVariants<SquareShapeKernels>& squareShapeKernelVariants();
const SquareShapeKernels& chosenSquareShapeKernels();

}  // namespace movra
