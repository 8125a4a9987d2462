// The integer forward transform of 8 x 8 blocks, quantisation with the
// encoder's tables, and reconstruction through the decoder's own inverse
// transform, for INTRA and INTER blocks.
#pragma once

#include <array>
#include <cstdint>

#include "zetutil/movra/format/quantiser_tables.h"
#include "movramake/blocks/run_coding.h"
#include "movramake/dsp/block_sse.h"
#include "movramake/dsp/transform_kernels.h"

namespace movra {

using Coefficients = std::array<std::int32_t, 64>;  // natural order

// Intra blocks transform the samples (0..255), inter blocks the differences
// from the prediction (-128..127); any values in -256..255 will do.
Coefficients forwardTransform(const std::array<std::int32_t, 64>& samples);

enum class QuantiserKind { kIntra, kInter };

// The encoder's multiplier of quantiser q at position p: 2^35 over the
// decoder's multiplier before its rounding, rounded through single precision.
std::uint32_t encoderQuantiser(QuantiserKind kind, unsigned q, unsigned p);

// Quantised coefficients: the low 16 bits of (c x Q + 0x1FFFFFFF) >> 30.
Coefficients quantise(const Coefficients& coefficients, QuantiserKind kind, unsigned q);

// The encoder's multipliers of one kind, by quantiser and position.
using EncoderSet = std::array<std::array<std::uint32_t, 64>, zet::kQuantisers>;

struct QuantisedBlock {
  Coefficients values;
  AcTerms ac;
};

// The encoder's quantisers of one kind, looked up once for a block's walk
// through all of them.
class Quantisers {
 public:
  explicit Quantisers(QuantiserKind kind);

  // The same values as quantise(), with what the candidate loops ask of the
  // AC terms.
  QuantisedBlock operator()(const Coefficients& coefficients, unsigned q) const {
    QuantisedBlock block;
    block.ac = kernels_.quantise(coefficients.data(), (*set_)[q].data(), block.values.data());
    return block;
  }

 private:
  const EncoderSet* set_;
  const TransformKernels& kernels_;
};

// A block's walk through the quantisers of one kind, each tried whole:
// quantised, its bits counted, rebuilt as the decoder would and measured
// against `target`. Intra blocks rebuild the transform alone (`prediction`
// null), inter blocks add it to their prediction.
class QuantiserTrials {
 public:
  // `samples` as forwardTransform takes them.
  QuantiserTrials(QuantiserKind kind, const std::array<std::int32_t, 64>& samples, const BlockSamples& target,
                  const BlockSamples* prediction);

  QuantiserTrial operator()(unsigned q) {
    return kernels_.trial(block_, (*quantisers_)[q].data(), (*dequantisers_)[q].data(), rebuilt_.data());
  }

  // The squared error of the block the last trial rebuilt against the
  // target: both are arranged alike, and the sum does not depend on order.
  std::uint32_t squaredError() const { return sse64(rebuilt_.data(), block_.target.data()); }

  // The block the last trial rebuilt.
  BlockSamples rebuilt() const {
    BlockSamples samples;
    kernels_.restoreSamples(rebuilt_.data(), samples.data());
    return samples;
  }

 private:
  TrialBlock block_;
  BlockSamples rebuilt_;  // arranged
  const EncoderSet* quantisers_;
  const zet::QuantiserSet* dequantisers_;
  const TransformKernels& kernels_;
};

// What the decoder rebuilds: the inverse transform with the dequantisation
// of quantiser q, alone (intra) or added to `prediction` (inter).
BlockSamples reconstructIntra(const Coefficients& quantised, unsigned q);
BlockSamples reconstructInter(const Coefficients& quantised, unsigned q, const BlockSamples& prediction);

}  // namespace movra
