// The encoder's forward transform and quantisation of 8x8 blocks, with
// plain, SSE2 and AVX2 variants that give the same results. One table is
// chosen per process from the processor's features.
#pragma once

#include <cstdint>

namespace movra {

// What the candidate loops ask of a quantised block's AC terms.
struct AcTerms {
  bool allZero;     // only the DC is left
  bool allCodable;  // every magnitude is below 2^15, as the code's 4-bit count of bit planes needs
};

struct TransformKernels {
  // `samples`: 64 values in -256..255, natural order; the coefficients come
  // out in natural order.
  void (*forwardTransform)(const std::int32_t* samples, std::int32_t* coefficients);
  // quantised[p]: the low 16 bits, as a signed number, of
  // (coefficients[p] x quantiser[p] + 0x1FFFFFFF) >> 30, for every
  // coefficient and every multiplier below 2^31 (the encoder's are below
  // 2^22).
  AcTerms (*quantise)(const std::int32_t* coefficients, const std::uint32_t* quantiser, std::int32_t* quantised);
};

// The variants each instruction set provides, for tests.
const TransformKernels& plainTransformKernels();
const TransformKernels& sse2TransformKernels();
const TransformKernels& avx2TransformKernels();

// The fastest variant this processor runs.
const TransformKernels& transformKernels();

}  // namespace movra
