/*
 * Scalar transform kernels in 64-bit arithmetic, plus the stepwise quantiser trial that the SSE2
 * kernels share. The trial quantises the block, counts the coefficient code's bits,
 * inverse-transforms into the output, and adds the prediction back before measuring the error.
 * Samples stay in natural order, so arranging and restoring them are plain copies.
 */
#include <cstdlib>
#include <cstring>
#include <limits>

#include "movramake/blocks/coefficient_coding.h"
#include "movramake/dsp/x86/forward_transform.h"
#include "zetutil/movra/dsp/plane_kernels.h"
#include "movramake/dsp/x86/quantiser_trial_steps.h"
#include "movramake/dsp/transform_kernels.h"

namespace movra {
namespace {

// 64-bit lanes leave room to spare for any input.
struct ScalarOps {
  static std::int64_t add(std::int64_t a, std::int64_t b) { return a + b; }
  static std::int64_t sub(std::int64_t a, std::int64_t b) { return a - b; }
  static std::int64_t rotate(Rotation rotation, std::int64_t x) { return (x * rotation.multiplier) >> rotation.shift; }
};

// Every row is passed first into a 64-bit scratch block, then every column of that block, and only
// the final results are narrowed to 32 bits.
void forwardTransformPlain(const std::int32_t* samples, std::int32_t* coefficients) {
  std::int64_t rowsDone[64];
  for (unsigned row = 0; row < 8; ++row) {
    std::int64_t s[8];
    for (unsigned column = 0; column < 8; ++column) s[column] = std::int64_t{samples[row * 8 + column]} << kForwardInputShift;
    forwardTransformPass<ScalarOps>(s);
    for (unsigned column = 0; column < 8; ++column) rowsDone[row * 8 + column] = s[column];
  }
  for (unsigned column = 0; column < 8; ++column) {
    std::int64_t s[8];
    for (unsigned row = 0; row < 8; ++row) s[row] = rowsDone[row * 8 + column];
    forwardTransformPass<ScalarOps>(s);
    for (unsigned row = 0; row < 8; ++row) coefficients[row * 8 + column] = static_cast<std::int32_t>(s[row]);
  }
}

AcTerms quantisePlain(const std::int32_t* coefficients, const std::uint32_t* quantiser, std::int32_t* quantised) {
  AcTerms ac{true, true};
  for (unsigned p = 0; p < 64; ++p) {
    // Adding 2^29 - 1 before the shift by 30 rounds to nearest, with exact halves going down: 1 x
    // 2^29 gives 0, and -1 x 2^29 gives -1.
    const std::int64_t product = std::int64_t{coefficients[p]} * quantiser[p] + 0x1FFFFFFF;
    // Only bits 30-45 are kept, so larger results wrap into 16 bits. A quotient of 2^15 comes out
    // as -32768, the one value flagged as uncodable.
    const std::int16_t value = static_cast<std::int16_t>(static_cast<std::uint16_t>(product >> 30));
    quantised[p] = value;
    // The DC is stored but counts towards neither flag.
    if (p == 0) continue;
    ac.allZero = ac.allZero && value == 0;
    ac.allCodable = ac.allCodable && value != std::numeric_limits<std::int16_t>::min();
  }
  return ac;
}

QuantiserTrial trialPlain(const TrialBlock& block, const std::uint32_t* quantiser, const std::int32_t* dequantiser,
                          std::uint8_t* rebuilt) {
  return trialInSteps(block, quantiser, dequantiser, rebuilt, quantisePlain, zet::plainPlaneKernels().inverseTransform);
}

constexpr TransformKernels kPlain = {forwardTransformPlain, quantisePlain, keepNaturalOrder, keepNaturalOrder,
                                     trialPlain};

}  // namespace

QuantiserTrial trialInSteps(const TrialBlock& block, const std::uint32_t* quantiser, const std::int32_t* dequantiser,
                            std::uint8_t* rebuilt, QuantiseKernel quantise, InverseTransformKernel inverseTransform) {
  std::int32_t quantised[64];
  // The DC is read from the quantised block. Bits and error start at zero, and the bits stay zero
  // when any AC value is uncodable.
  QuantiserTrial trial{quantise(block.coefficients.data(), quantiser, quantised), quantised[0], 0, 0};
  if (trial.ac.allCodable) trial.bits = transformCoefficientBits(quantised);
  // The residual is written into rebuilt, and the loop below then adds the prediction to it in
  // place.
  inverseTransform(quantised, dequantiser, rebuilt);
  for (unsigned p = 0; p < 64; ++p) {
    // The sum is truncated to a byte, so it wraps rather than clamps. The error is the sum of
    // absolute differences from the target.
    rebuilt[p] = static_cast<std::uint8_t>(block.prediction[p] + rebuilt[p]);
    trial.error += static_cast<std::uint32_t>(std::abs(rebuilt[p] - block.target[p]));
  }
  return trial;
}

void keepNaturalOrder(const std::uint8_t* samples, std::uint8_t* copy) { std::memcpy(copy, samples, 64); }

const TransformKernels& plainTransformKernels() { return kPlain; }

}  // namespace movra
