#include "movramake/blocks/transform_coding.h"

#include <cmath>
#include <numbers>

#include "zetutil/movra/dsp/plane_kernels.h"
#include "zetutil/movra/format/quantiser_tables.h"

namespace movra {
namespace {

// The decoder's multipliers come from per-position weights, a per-quantiser
// step and the transform's basis scales. The encoder needs the product
// before its rounding, so it takes the weights and steps back from the
// decoder's own tables (each is a whole number, or a whole number of
// sixths for the steps) and forms the product the same way.
double basisScale(unsigned k) {
  if (k == 0 || k == 4) return 1.0;
  return std::numbers::sqrt2 * std::cos(k * std::numbers::pi / 16.0);
}

const zet::QuantiserSet& decoderSet(QuantiserKind kind) {
  return kind == QuantiserKind::kIntra ? zet::intraQuantisers() : zet::interQuantisers();
}

double unroundedProduct(QuantiserKind kind, unsigned q, unsigned p) {
  const zet::QuantiserSet& set = decoderSet(kind);
  const double basis = basisScale(p / 8) * basisScale(p % 8);
  const double weight = std::round(set[0][p] / (basis * 65536.0 / 16.0));
  const double step = std::round(set[q][0] * 6.0 / 65536.0) / 6.0;
  // The same order of operations as the decoder's tables, so that the
  // product rounds the same way.
  return weight / 16.0 * basisScale(p / 8) * basisScale(p % 8) * step * 65536.0;
}

EncoderSet buildEncoderSet(QuantiserKind kind) {
  EncoderSet set{};
  for (unsigned q = 0; q < zet::kQuantisers; ++q) {
    for (unsigned p = 0; p < 64; ++p) {
      const auto y = static_cast<float>(34359738368.0 / unroundedProduct(kind, q, p));
      set[q][p] = static_cast<std::uint32_t>(std::floor(static_cast<double>(y) + 0.5));
    }
  }
  return set;
}

const EncoderSet& encoderSet(QuantiserKind kind) {
  static const EncoderSet intra = buildEncoderSet(QuantiserKind::kIntra);
  static const EncoderSet inter = buildEncoderSet(QuantiserKind::kInter);
  return kind == QuantiserKind::kIntra ? intra : inter;
}

}  // namespace

Coefficients forwardTransform(const std::array<std::int32_t, 64>& samples) {
  Coefficients out;
  transformKernels().forwardTransform(samples.data(), out.data());
  return out;
}

std::uint32_t encoderQuantiser(QuantiserKind kind, unsigned q, unsigned p) { return encoderSet(kind)[q][p]; }

Quantisers::Quantisers(QuantiserKind kind) : set_(&encoderSet(kind)), kernels_(transformKernels()) {}

Coefficients quantise(const Coefficients& coefficients, QuantiserKind kind, unsigned q) {
  return Quantisers(kind)(coefficients, q).values;
}

QuantiserTrials::QuantiserTrials(QuantiserKind kind, const std::array<std::int32_t, 64>& samples,
                                 const BlockSamples& target, const BlockSamples* prediction)
    : quantisers_(&encoderSet(kind)), dequantisers_(&decoderSet(kind)), kernels_(transformKernels()) {
  kernels_.forwardTransform(samples.data(), block_.coefficients.data());
  kernels_.arrangeSamples(target.data(), block_.target.data());
  if (prediction != nullptr) {
    kernels_.arrangeSamples(prediction->data(), block_.prediction.data());
  } else {
    block_.prediction.fill(0);
  }
}

BlockSamples reconstructIntra(const Coefficients& quantised, unsigned q) {
  BlockSamples block{};
  zet::planeKernels().inverseTransform(quantised.data(), zet::intraQuantisers()[q].data(), block.data());
  return block;
}

BlockSamples reconstructInter(const Coefficients& quantised, unsigned q, const BlockSamples& prediction) {
  BlockSamples delta{};
  zet::planeKernels().inverseTransform(quantised.data(), zet::interQuantisers()[q].data(), delta.data());
  BlockSamples block = prediction;
  zet::planeKernels().addBlock(block.data(), 8, delta.data());
  return block;
}

}  // namespace movra
