// The trial of one quantiser taken step by step, as the plain and SSE2
// variants do it: their own quantisation, the coefficient code's bit count,
// the decoder's inverse transform of the same instruction set, and a SAD.
// Their samples stay in natural order.
#pragma once

#include <cstdint>

#include "transform_kernels.h"

namespace movra {

using QuantiseKernel = AcTerms (*)(const std::int32_t* coefficients, const std::uint32_t* quantiser,
                                   std::int32_t* quantised);
using InverseTransformKernel = void (*)(const std::int32_t* coefficients, const std::int32_t* quantiser,
                                        std::uint8_t* result);

QuantiserTrial trialInSteps(const TrialBlock& block, const std::uint32_t* quantiser, const std::int32_t* dequantiser,
                            std::int32_t* quantised, QuantiseKernel quantise, InverseTransformKernel inverseTransform);

void keepNaturalOrder(const std::uint8_t* samples, std::uint8_t* arranged);

}  // namespace movra
