// The encoder's forward transform and quantisation of 8x8 blocks, and the
// trial of one quantiser on a block, with plain, SSE2 and AVX2 variants
// that give the same results. One table is chosen per process from the
// processor's features (movramake/dsp/kernel_dispatch).
#pragma once

#include <array>
#include <cstdint>

#include "platform/cpu.h"

namespace movra {

// What the candidate loops ask of a quantised block's AC terms.
struct AcTerms {
  bool allZero;     // only the DC is left
  bool allCodable;  // every magnitude is below 2^15, as the code's 4-bit count of bit planes needs
};

// One quantiser tried on a block: what its candidate costs and leaves.
struct QuantiserTrial {
  AcTerms ac;
  std::int32_t dc;      // the quantised DC
  std::uint32_t bits;   // transformCoefficientBits of the quantised values, when ac.allCodable
  std::uint32_t error;  // SAD of the rebuilt block against the target
};

// A block as a variant's trials read it: its coefficients in natural order,
// the samples to rebuild towards and the prediction the decoder adds the
// inverse transform to (zero for intra blocks), both laid out by the
// variant's arrangeSamples.
struct TrialBlock {
  alignas(32) std::array<std::int32_t, 64> coefficients;
  alignas(32) std::array<std::uint8_t, 64> target;
  alignas(32) std::array<std::uint8_t, 64> prediction;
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
  // 64 samples in natural order, laid out as `trial` reads and writes
  // them, and back.
  void (*arrangeSamples)(const std::uint8_t* samples, std::uint8_t* arranged);
  void (*restoreSamples)(const std::uint8_t* arranged, std::uint8_t* samples);
  // Quantises the block's coefficients with `quantiser` as `quantise` does,
  // counts the bits of the values, and rebuilds into `rebuilt` (arranged)
  // what the decoder would from them with its `dequantiser`: the low 8 bits
  // of its inverse transform added to the prediction, modulo 256.
  QuantiserTrial (*trial)(const TrialBlock& block, const std::uint32_t* quantiser, const std::int32_t* dequantiser,
                          std::uint8_t* rebuilt);
};

const TransformKernels& plainTransformKernels();
const TransformKernels& sse2TransformKernels();
const TransformKernels& avx2TransformKernels();

const platform::SimdVariants<TransformKernels>& transformKernelVariants();
const TransformKernels& chosenTransformKernels();

inline const TransformKernels& transformKernels() {
  static const TransformKernels& chosen = chosenTransformKernels();
  return chosen;
}

}  // namespace movra
