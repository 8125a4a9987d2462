// The forward transform, quantisation and quantiser-trial variants against
// the plain ones, on the blocks that push the values furthest and on any
// 32-bit values at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "movramake/blocks/run_coding.h"
#include "movramake/blocks/transform_coding.h"
#include "movramake/dsp/transform_kernels.h"
#include "tests/movramake/dsp/kernel_checks.h"
#include "zetutil/movra/format/quantiser_tables.h"

namespace movra {
namespace {

using Block = std::array<std::int32_t, 64>;

// Runs the forward transform into a zeroed coefficients block, so the results from two kernels
// compare as whole arrays.
Block transformed(const TransformKernels& kernels, const Block& samples) {
  Block coefficients{};
  kernels.forwardTransform(samples.data(), coefficients.data());
  return coefficients;
}

// Keeps the quantised values together with the AcTerms that quantise returns for them.
struct Quantised {
  Block values{};
  AcTerms ac{};
};

Quantised quantised(const TransformKernels& kernels, const Block& coefficients, const std::uint32_t* quantiser) {
  Quantised out;
  out.ac = kernels.quantise(coefficients.data(), quantiser, out.values.data());
  return out;
}

// The blocks that push the transform's values furthest: flat extremes,
// alternations, the sign pattern of every cosine basis block, all at the
// ends of -256..255.
std::vector<Block> extremeBlocks() {
  // Builds 74 blocks: 4 flat ones, 3 patterns for each of the 2 low values, and 64 cosine sign
  // patterns.
  constexpr std::int32_t kHigh = 255, kLow = -256;
  std::vector<Block> blocks;
  for (const std::int32_t value : {kHigh, kLow, std::int32_t{-128}, std::int32_t{0}}) {
    Block flat;
    flat.fill(value);
    blocks.push_back(flat);
  }
  for (const std::int32_t low : {kLow, std::int32_t{-128}}) {
    Block board{}, columns{}, rows{};
    for (unsigned p = 0; p < 64; ++p) {
      // board alternates along both rows and columns, columns alternates from pixel to pixel
      // within a row, and rows alternates from one row to the next.
      board[p] = (p / 8 + p % 8) % 2 ? kHigh : low;
      columns[p] = p % 2 ? kHigh : low;
      rows[p] = p / 8 % 2 ? kHigh : low;
    }
    blocks.insert(blocks.end(), {board, columns, rows});
  }
  for (unsigned u = 0; u < 8; ++u) {
    for (unsigned v = 0; v < 8; ++v) {
      Block basis{};
      for (unsigned p = 0; p < 64; ++p) {
        // Row p / 8 takes frequency u and column p % 8 takes v. With u = v = 0, cos 0 = 1
        // everywhere, which gives a flat 255 block. A product of exactly zero also goes to kHigh.
        const double wave = std::cos((2 * (p / 8) + 1) * u * std::numbers::pi / 16) *
                            std::cos((2 * (p % 8) + 1) * v * std::numbers::pi / 16);
        basis[p] = wave >= 0 ? kHigh : kLow;
      }
      blocks.push_back(basis);
    }
  }
  return blocks;
}

void compareForwardTransforms(std::mt19937& random, const TransformKernels& plain, const TransformKernels& variant) {
  // The 74 extreme blocks come first, then 3000 random ones cycling through four value ranges, so
  // a failing index below 74 points to an extreme block.
  std::vector<Block> blocks = extremeBlocks();
  std::uniform_int_distribution<std::int32_t> any(-256, 255), byte(0, 255), difference(-128, 127);
  for (int round = 0; round < 3000; ++round) {
    Block block{};
    for (std::int32_t& value : block) {
      switch (round % 4) {
        case 0: value = any(random); break;
        case 1: value = byte(random); break;
        case 2: value = difference(random); break;
        default: value = random() % 2 ? 255 : -256;  // extremes only
      }
    }
    blocks.push_back(block);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    ASSERT_EQ(transformed(variant, blocks[i]), transformed(plain, blocks[i])) << "block " << i;
  }
}

// Any 32-bit coefficient against any multiplier below 2^31, as well as the
// encoder's own tables on real coefficients.
void compareQuantisation(std::mt19937& random, const TransformKernels& plain, const TransformKernels& variant) {
  // Rounds with round % 3 == 0 quantise real coefficients with the encoder's tables, with the kind
  // alternating on round parity and the quantiser index set to round % 16. Rounds with round % 3
  // == 1 draw any 32-bit values, and rounds with round % 3 == 2 draw only the listed edge values.
  std::uniform_int_distribution<std::int32_t> anyCoefficient(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<std::uint32_t> anyMultiplier(0, INT32_MAX);
  std::uniform_int_distribution<std::int32_t> sample(0, 255);
  const std::int32_t edgeCoefficients[] = {INT32_MIN, INT32_MIN + 1, -65536, -1, 0, 1, 65535, INT32_MAX};
  // The largest two are the top of the multiplier range below 2^31, and 2^30 is the multiplier
  // that keeps a coefficient's low 16 bits.
  const std::uint32_t edgeMultipliers[] = {0, 1, 1u << 22, 1u << 30, (1u << 31) - 1, (1u << 31) - 2};
  for (int round = 0; round < 3000; ++round) {
    Block coefficients{};
    std::array<std::uint32_t, 64> multipliers{};
    if (round % 3 == 0) {
      Block samples{};
      for (std::int32_t& s : samples) s = sample(random);
      coefficients = transformed(plain, samples);
      const QuantiserKind kind = round % 2 ? QuantiserKind::kInter : QuantiserKind::kIntra;
      for (unsigned p = 0; p < 64; ++p) multipliers[p] = encoderQuantiser(kind, round % 16, p);
    } else {
      const bool edges = round % 3 == 2;
      for (unsigned p = 0; p < 64; ++p) {
        coefficients[p] = edges ? edgeCoefficients[random() % 8] : anyCoefficient(random);
        multipliers[p] = edges ? edgeMultipliers[random() % 6] : anyMultiplier(random);
      }
    }
    const Quantised actual = quantised(variant, coefficients, multipliers.data());
    const Quantised expected = quantised(plain, coefficients, multipliers.data());
    ASSERT_EQ(actual.values, expected.values) << "round " << round;
    ASSERT_EQ(actual.ac.allZero, expected.ac.allZero) << "round " << round;
    ASSERT_EQ(actual.ac.allCodable, expected.ac.allCodable) << "round " << round;
  }
}

// With multipliers of 2^30 a coefficient quantises to its own low 16 bits,
// so each case places one value where it tells.
void acTermsTellAZeroAcAndAnUncodableMagnitude(const TransformKernels& variant) {
  struct Case {
    unsigned position;
    std::int32_t coefficient;
    std::int32_t value;
    bool allZero;
    bool allCodable;
  };
  // At position 40, 32768 keeps low bits 0x8000, read as -32768, so it is uncodable. At position
  // 9, 65536 keeps 0 and the AC stays all zero. At position 0, even -32768 leaves both flags true,
  // because the DC is not counted.
  const Case cases[] = {
      {0, 1234, 1234, true, true},          // a DC alone
      {0, -32768, -32768, true, true},      // the DC is not an AC term
      {63, 1, 1, false, true},              // the last AC term
      {1, -32767, -32767, false, true},     // the largest codable magnitude
      {17, -32768, -32768, false, false},   // 2^15
      {40, 32768, -32768, false, false},    // wraps to -2^15
      {9, 65536, 0, true, true},            // wraps to zero
  };
  std::array<std::uint32_t, 64> unit{};
  unit.fill(1u << 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "at " << c.position << ": " << c.coefficient);
    // Each case starts from a fresh zero block, so the one placed coefficient is the only nonzero
    // value and alone decides both flags.
    Block coefficients{};
    coefficients[c.position] = c.coefficient;
    const Quantised q = quantised(variant, coefficients, unit.data());
    EXPECT_EQ(q.values[c.position], c.value);
    EXPECT_EQ(q.ac.allZero, c.allZero);
    EXPECT_EQ(q.ac.allCodable, c.allCodable);
  }
}

// One quantiser's trial: what it is given, in natural order.
struct TrialCase {
  // Holds the coefficients, the per-position quantiser and dequantiser multipliers, and the target
  // and prediction samples, all in natural order; tried arranges the samples for the kernel.
  Block coefficients{};
  std::array<std::uint32_t, 64> quantiser{};
  std::array<std::int32_t, 64> dequantiser{};
  BlockSamples target{};
  BlockSamples prediction{};
};

struct Tried {
  QuantiserTrial trial;
  BlockSamples rebuilt;  // natural order
};

// Arranges target and prediction into the kernel's own order, runs the trial into an arranged
// buffer and then restores it. This way two kernels' reconstructions compare in natural order,
// whatever arrangement each kernel uses.
Tried tried(const TransformKernels& kernels, const TrialCase& c) {
  TrialBlock block;
  block.coefficients = c.coefficients;
  kernels.arrangeSamples(c.target.data(), block.target.data());
  kernels.arrangeSamples(c.prediction.data(), block.prediction.data());
  BlockSamples arranged{};
  Tried out{};
  out.trial = kernels.trial(block, c.quantiser.data(), c.dequantiser.data(), arranged.data());
  kernels.restoreSamples(arranged.data(), out.rebuilt.data());
  return out;
}

// Real blocks at the encoder's and decoder's tables, extreme blocks, and
// coefficients that quantise to their own low 16 bits (multipliers of 2^30)
// so that every width, sign and the uncodable -2^15 reach the bit count, some
// of them rebuilt with any multipliers at all.
void compareTrials(std::mt19937& random, const TransformKernels& plain, const TransformKernels& variant) {
  // Odd rounds are inter with a random prediction, and even rounds are intra with a zero
  // prediction. Coefficients come from real samples when round % 3 == 0 and from sparse random
  // magnitudes otherwise.
  std::uniform_int_distribution<std::int32_t> anyInt(INT32_MIN, INT32_MAX);
  const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
  const std::vector<Block> extremes = extremeBlocks();
  for (int round = 0; round < 6000; ++round) {
    TrialCase c;
    for (unsigned p = 0; p < 64; ++p) {
      c.target[p] = byte();
      c.prediction[p] = round % 2 ? byte() : 0;
    }
    const auto q = static_cast<unsigned>(random() % 16);
    const QuantiserKind kind = round % 2 ? QuantiserKind::kInter : QuantiserKind::kIntra;
    if (round % 3 == 0) {
      Block samples{};
      for (unsigned p = 0; p < 64; ++p) {
        // Inter samples are the difference cast to int8_t, so target 10 against prediction 200
        // gives -190, which wraps to 66.
        samples[p] = kind == QuantiserKind::kInter ? static_cast<std::int8_t>(c.target[p] - c.prediction[p])
                                                   : std::int32_t{c.target[p]};
      }
      // Every 15th round (round % 15 == 0) swaps in an extreme block instead.
      if (round % 5 == 0) samples = extremes[random() % extremes.size()];
      c.coefficients = transformed(plain, samples);
    } else {
      // Sparse blocks leave some squares, quarters or areas empty.
      const auto width = static_cast<unsigned>(random() % 17);
      // A position is left zero when random() % 4 < density, so density 0 fills all 64 positions
      // and density 3 fills about a quarter. width, from 0 to 16, keeps each magnitude below
      // 2^width, and width 0 gives an all-zero block.
      const auto density = static_cast<unsigned>(random() % 4);
      for (unsigned p = 0; p < 64; ++p) {
        if (random() % 4 < density) continue;
        const std::int32_t magnitude = width == 0 ? 0 : static_cast<std::int32_t>(random() % (1u << width));
        c.coefficients[p] = random() % 2 ? magnitude : -magnitude;
      }
      // Every 7th of these rounds (round % 7 == 0 and round not divisible by 3) plants -32768, the
      // uncodable magnitude.
      if (round % 7 == 0) c.coefficients[random() % 64] = -32768;
    }
    const zet::QuantiserSet& decoder = kind == QuantiserKind::kInter ? zet::interQuantisers() : zet::intraQuantisers();
    for (unsigned p = 0; p < 64; ++p) {
      // Real rounds use the encoder's quantiser; the others use 2^30, so their coefficients reach
      // the trial as their low 16 bits. Rounds with round % 11 == 1 rebuild with any 32-bit
      // dequantisers instead of the decoder's table for q.
      c.quantiser[p] = round % 3 == 0 ? encoderQuantiser(kind, q, p) : 1u << 30;
      c.dequantiser[p] = round % 11 == 1 ? anyInt(random) : decoder[q][p];
    }
    const Tried actual = tried(variant, c);
    const Tried expected = tried(plain, c);
    ASSERT_EQ(actual.trial.dc, expected.trial.dc) << "round " << round;
    ASSERT_EQ(actual.trial.ac.allZero, expected.trial.ac.allZero) << "round " << round;
    ASSERT_EQ(actual.trial.ac.allCodable, expected.trial.ac.allCodable) << "round " << round;
    // Bits are compared only when the plain trial finds every AC term codable.
    if (expected.trial.ac.allCodable) {
      ASSERT_EQ(actual.trial.bits, expected.trial.bits) << "round " << round;
    }
    ASSERT_EQ(actual.trial.error, expected.trial.error) << "round " << round;
    ASSERT_EQ(actual.rebuilt, expected.rebuilt) << "round " << round;
  }
}

void restoringUndoesTheArrangement(const TransformKernels& variant) {
  BlockSamples samples{};
  // p * 7 + 3 is distinct modulo 256 for all 64 positions because 7 is odd, so any sample put back
  // in the wrong place shows.
  for (unsigned p = 0; p < 64; ++p) samples[p] = static_cast<std::uint8_t>(p * 7 + 3);
  BlockSamples arranged{}, restored{};
  variant.arrangeSamples(samples.data(), arranged.data());
  variant.restoreSamples(arranged.data(), restored.data());
  EXPECT_EQ(restored, samples);
}

}  // namespace

// Each check is registered for every variant from transformKernelVariants, and the
// compareWithPlain checks are handed a generator and the plain kernels as well.
void addTransformChecks(zet::testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("ForwardTransform", transformKernelVariants(), compareForwardTransforms)
      .compareWithPlain("Quantisation", transformKernelVariants(), compareQuantisation)
      .fixedCases("AcTermsTellZeroAndUncodable", transformKernelVariants(), acTermsTellAZeroAcAndAnUncodableMagnitude)
      .compareWithPlain("QuantiserTrial", transformKernelVariants(), compareTrials)
      .fixedCases("RestoringUndoesTheArrangement", transformKernelVariants(), restoringUndoesTheArrangement);
}

}  // namespace movra
