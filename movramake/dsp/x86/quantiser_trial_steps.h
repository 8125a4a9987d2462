// The trial of one quantiser taken step by step, as the plain and SSE2
// variants do it: their own quantisation, the coefficient code's bit count,
// the decoder's inverse transform of the same instruction set, and a SAD.
// Their samples stay in natural order.
#pragma once

#include <cstdint>

#include "movramake/dsp/transform_kernels.h"

namespace movra {

using QuantiseKernel = AcTerms (*)(const std::int32_t* coefficients, const std::uint32_t* quantiser,
                                   std::int32_t* quantised);
using InverseTransformKernel = void (*)(const std::int32_t* coefficients, const std::int32_t* quantiser,
                                        std::uint8_t* result);

QuantiserTrial trialInSteps(const TrialBlock& block, const std::uint32_t* quantiser, const std::int32_t* dequantiser,
                            std::uint8_t* rebuilt, QuantiseKernel quantise, InverseTransformKernel inverseTransform);

// Copies 64 samples: the arrangement and its undoing alike.
void keepNaturalOrder(const std::uint8_t* samples, std::uint8_t* copy);

}  // namespace movra
