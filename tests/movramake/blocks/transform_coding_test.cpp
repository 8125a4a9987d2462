#include "movramake/blocks/transform_coding.h"

#include <gtest/gtest.h>

#include <platform/cpu.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "movramake/blocks/coefficient_coding.h"
#include "zetutil/movra/format/quantiser_tables.h"
#include "movramake/dsp/transform_kernels.h"

namespace movra {
namespace {

TEST(TransformCoding, EncoderQuantisersMatchTheirTellingRows) {
  const std::uint32_t intraRow[8] = {524288, 377991, 401273, 375470, 524288, 561930, 704551, 1382027};
  const std::uint32_t interRow[8] = {524288, 355756, 377668, 396329, 466034, 593149, 815796, 1600242};
  for (unsigned p = 0; p < 8; ++p) {
    EXPECT_EQ(encoderQuantiser(QuantiserKind::kIntra, 0, p), intraRow[p]) << p;
    EXPECT_EQ(encoderQuantiser(QuantiserKind::kInter, 0, p), interRow[p]) << p;
  }
  for (QuantiserKind kind : {QuantiserKind::kIntra, QuantiserKind::kInter}) {
    EXPECT_EQ(encoderQuantiser(kind, 1, 0), 393216u);
    EXPECT_EQ(encoderQuantiser(kind, 15, 0), 11916u);
    // The quantisation kernels take multipliers below 2^31.
    for (unsigned q = 0; q < 16; ++q) {
      for (unsigned p = 0; p < 64; ++p) EXPECT_LT(encoderQuantiser(kind, q, p), 1u << 22) << q << " " << p;
    }
  }
}

TEST(TransformCoding, AFlatBlockHasOnlyADcAndRebuildsExactly) {
  std::array<std::int32_t, 64> samples{};
  samples.fill(100);
  const QuantisedBlock quantised = Quantisers(QuantiserKind::kIntra)(forwardTransform(samples), 0);
  EXPECT_TRUE(quantised.ac.allZero);
  EXPECT_EQ(quantised.values[0], 800);  // 8 x 8 x 100 x 256 x 2^19 / 2^30
  const BlockSamples rebuilt = reconstructIntra(quantised.values, 0);
  for (const std::uint8_t value : rebuilt) EXPECT_EQ(value, 100);
}

TEST(TransformCoding, FinestQuantiserRebuildsTexturedBlocksClosely) {
  std::mt19937 random(9);
  for (int trial = 0; trial < 50; ++trial) {
    std::array<std::int32_t, 64> samples{};
    BlockSamples original{};
    for (unsigned p = 0; p < 64; ++p) {
      original[p] = static_cast<std::uint8_t>(random());
      samples[p] = original[p];
    }
    const Coefficients quantised = quantise(forwardTransform(samples), QuantiserKind::kIntra, 0);
    for (unsigned p = 1; p < 64; ++p) EXPECT_LT(std::abs(quantised[p]), 1 << 15);
    const BlockSamples rebuilt = reconstructIntra(quantised, 0);
    // The decoder keeps the low 8 bits without clamping, so values near 0
    // and 255 may wrap around: the distance is taken around the circle.
    for (unsigned p = 0; p < 64; ++p) {
      const int distance = std::abs(rebuilt[p] - original[p]);
      EXPECT_LE(std::min(distance, 256 - distance), 3) << p;
    }
  }
}


struct Variant {
  const char* name;
  const TransformKernels* kernels;
};

// The vector variants this processor can run.
std::vector<Variant> vectorVariants() {
  std::vector<Variant> variants;
  if (platform::cpuFeatures().sse2) variants.push_back({"sse2", &sse2TransformKernels()});
  if (platform::cpuFeatures().avx2) variants.push_back({"avx2", &avx2TransformKernels()});
  return variants;
}

using Block = std::array<std::int32_t, 64>;

Block transformed(const TransformKernels& kernels, const Block& samples) {
  Block coefficients{};
  kernels.forwardTransform(samples.data(), coefficients.data());
  return coefficients;
}

struct Quantised {
  Block values{};
  AcTerms ac{};
};

Quantised quantised(const TransformKernels& kernels, const Block& coefficients, const std::uint32_t* quantiser) {
  Quantised out;
  out.ac = kernels.quantise(coefficients.data(), quantiser, out.values.data());
  return out;
}

void expectSameQuantised(const Quantised& actual, const Quantised& expected) {
  EXPECT_EQ(actual.values, expected.values);
  EXPECT_EQ(actual.ac.allZero, expected.ac.allZero);
  EXPECT_EQ(actual.ac.allCodable, expected.ac.allCodable);
}

// The blocks that push the transform's values furthest: flat extremes,
// alternations, the sign pattern of every cosine basis block, all at the
// ends of -256..255.
std::vector<Block> extremeBlocks() {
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
        const double wave = std::cos((2 * (p / 8) + 1) * u * std::numbers::pi / 16) *
                            std::cos((2 * (p % 8) + 1) * v * std::numbers::pi / 16);
        basis[p] = wave >= 0 ? kHigh : kLow;
      }
      blocks.push_back(basis);
    }
  }
  return blocks;
}

TEST(TransformKernels, VectorForwardTransformsMatchPlain) {
  const unsigned seed = ::testing::UnitTest::GetInstance()->random_seed();
  std::mt19937 random(seed);
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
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
  for (const Variant& v : vectorVariants()) {
    SCOPED_TRACE(v.name);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      ASSERT_EQ(transformed(*v.kernels, blocks[i]), transformed(plainTransformKernels(), blocks[i])) << "block " << i;
    }
  }
}

// Any 32-bit coefficient against any multiplier below 2^31, as well as the
// encoder's own tables on real coefficients.
TEST(TransformKernels, VectorQuantisationMatchesPlain) {
  const unsigned seed = ::testing::UnitTest::GetInstance()->random_seed();
  std::mt19937 random(seed);
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::uniform_int_distribution<std::int32_t> anyCoefficient(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<std::uint32_t> anyMultiplier(0, INT32_MAX);
  std::uniform_int_distribution<std::int32_t> sample(0, 255);
  const std::int32_t edgeCoefficients[] = {INT32_MIN, INT32_MIN + 1, -65536, -1, 0, 1, 65535, INT32_MAX};
  const std::uint32_t edgeMultipliers[] = {0, 1, 1u << 22, 1u << 30, (1u << 31) - 1, (1u << 31) - 2};
  for (const Variant& v : vectorVariants()) {
    SCOPED_TRACE(v.name);
    for (int round = 0; round < 3000; ++round) {
      Block coefficients{};
      std::array<std::uint32_t, 64> multipliers{};
      if (round % 3 == 0) {
        Block samples{};
        for (std::int32_t& s : samples) s = sample(random);
        coefficients = transformed(plainTransformKernels(), samples);
        const QuantiserKind kind = round % 2 ? QuantiserKind::kInter : QuantiserKind::kIntra;
        for (unsigned p = 0; p < 64; ++p) multipliers[p] = encoderQuantiser(kind, round % 16, p);
      } else {
        const bool edges = round % 3 == 2;
        for (unsigned p = 0; p < 64; ++p) {
          coefficients[p] = edges ? edgeCoefficients[random() % 8] : anyCoefficient(random);
          multipliers[p] = edges ? edgeMultipliers[random() % 6] : anyMultiplier(random);
        }
      }
      SCOPED_TRACE(round);
      expectSameQuantised(quantised(*v.kernels, coefficients, multipliers.data()),
                          quantised(plainTransformKernels(), coefficients, multipliers.data()));
      if (HasFailure()) return;
    }
  }
}

// With multipliers of 2^30 a coefficient quantises to its own low 16 bits,
// so each case places one value where it tells.
TEST(TransformKernels, AcTermsTellAZeroAcAndAnUncodableMagnitude) {
  struct Case {
    unsigned position;
    std::int32_t coefficient;
    std::int32_t value;
    bool allZero;
    bool allCodable;
  };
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
  std::vector<Variant> variants = vectorVariants();
  variants.push_back({"plain", &plainTransformKernels()});
  for (const Variant& v : variants) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << v.name << " at " << c.position << ": " << c.coefficient);
      Block coefficients{};
      coefficients[c.position] = c.coefficient;
      const Quantised q = quantised(*v.kernels, coefficients, unit.data());
      EXPECT_EQ(q.values[c.position], c.value);
      EXPECT_EQ(q.ac.allZero, c.allZero);
      EXPECT_EQ(q.ac.allCodable, c.allCodable);
    }
  }
}

// One quantiser's trial: what it is given, in natural order.
struct TrialCase {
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
TEST(TransformKernels, VectorTrialsMatchPlain) {
  const unsigned seed = ::testing::UnitTest::GetInstance()->random_seed();
  std::mt19937 random(seed);
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::uniform_int_distribution<std::int32_t> anyInt(INT32_MIN, INT32_MAX);
  const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
  const std::vector<Block> extremes = extremeBlocks();
  std::vector<TrialCase> cases;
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
        samples[p] = kind == QuantiserKind::kInter ? static_cast<std::int8_t>(c.target[p] - c.prediction[p])
                                                   : std::int32_t{c.target[p]};
      }
      if (round % 5 == 0) samples = extremes[random() % extremes.size()];
      c.coefficients = transformed(plainTransformKernels(), samples);
    } else {
      // Sparse blocks leave some squares, quarters or areas empty.
      const auto width = static_cast<unsigned>(random() % 17);
      const auto density = static_cast<unsigned>(random() % 4);
      for (unsigned p = 0; p < 64; ++p) {
        if (random() % 4 < density) continue;
        const std::int32_t magnitude = width == 0 ? 0 : static_cast<std::int32_t>(random() % (1u << width));
        c.coefficients[p] = random() % 2 ? magnitude : -magnitude;
      }
      if (round % 7 == 0) c.coefficients[random() % 64] = -32768;
    }
    const zet::QuantiserSet& decoder = kind == QuantiserKind::kInter ? zet::interQuantisers() : zet::intraQuantisers();
    for (unsigned p = 0; p < 64; ++p) {
      c.quantiser[p] = round % 3 == 0 ? encoderQuantiser(kind, q, p) : 1u << 30;
      c.dequantiser[p] = round % 11 == 1 ? anyInt(random) : decoder[q][p];
    }
    cases.push_back(c);
  }
  for (const Variant& v : vectorVariants()) {
    SCOPED_TRACE(v.name);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Tried actual = tried(*v.kernels, cases[i]);
      const Tried expected = tried(plainTransformKernels(), cases[i]);
      ASSERT_EQ(actual.trial.dc, expected.trial.dc) << "case " << i;
      ASSERT_EQ(actual.trial.ac.allZero, expected.trial.ac.allZero) << "case " << i;
      ASSERT_EQ(actual.trial.ac.allCodable, expected.trial.ac.allCodable) << "case " << i;
      if (expected.trial.ac.allCodable) {
        ASSERT_EQ(actual.trial.bits, expected.trial.bits) << "case " << i;
      }
      ASSERT_EQ(actual.trial.error, expected.trial.error) << "case " << i;
      ASSERT_EQ(actual.rebuilt, expected.rebuilt) << "case " << i;
    }
  }
}

TEST(TransformKernels, RestoringUndoesTheArrangement) {
  BlockSamples samples{};
  for (unsigned p = 0; p < 64; ++p) samples[p] = static_cast<std::uint8_t>(p * 7 + 3);
  std::vector<Variant> variants = vectorVariants();
  variants.push_back({"plain", &plainTransformKernels()});
  for (const Variant& v : variants) {
    BlockSamples arranged{}, restored{};
    v.kernels->arrangeSamples(samples.data(), arranged.data());
    v.kernels->restoreSamples(arranged.data(), restored.data());
    EXPECT_EQ(restored, samples) << v.name;
  }
}

// The chosen variant through the walk the candidate loops take, against
// quantisation, the bit count and the decoder's reconstruction one by one.
TEST(TransformCoding, QuantiserTrialsGiveWhatTheirStepsGive) {
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    BlockSamples source{}, prediction{};
    for (unsigned p = 0; p < 64; ++p) {
      source[p] = static_cast<std::uint8_t>(random() % 256);
      prediction[p] = static_cast<std::uint8_t>(source[p] + random() % 41 - 20);
    }
    const bool inter = round % 2 == 1;
    const QuantiserKind kind = inter ? QuantiserKind::kInter : QuantiserKind::kIntra;
    Block samples{};
    for (unsigned p = 0; p < 64; ++p) {
      samples[p] = inter ? static_cast<std::int8_t>(source[p] - prediction[p]) : std::int32_t{source[p]};
    }
    QuantiserTrials trials(kind, samples, source, inter ? &prediction : nullptr);
    for (unsigned q = 0; q < 16; ++q) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " quantiser " << q);
      const QuantiserTrial trial = trials(q);
      const QuantisedBlock expected = Quantisers(kind)(forwardTransform(samples), q);
      EXPECT_EQ(trial.dc, expected.values[0]);
      EXPECT_EQ(trial.ac.allZero, expected.ac.allZero);
      ASSERT_TRUE(trial.ac.allCodable);
      EXPECT_EQ(trial.bits, transformCoefficientBits(expected.values.data()));
      const BlockSamples rebuilt = inter ? reconstructInter(expected.values, q, prediction)
                                         : reconstructIntra(expected.values, q);
      EXPECT_EQ(trials.rebuilt(), rebuilt);
      std::uint32_t error = 0;
      for (unsigned p = 0; p < 64; ++p) error += static_cast<std::uint32_t>(std::abs(rebuilt[p] - source[p]));
      EXPECT_EQ(trial.error, error);
    }
  }
}

TEST(TransformKernels, ChosenVariantIsTheWidestTheProcessorRuns) {
  const platform::CpuFeatures& features = platform::cpuFeatures();
  const TransformKernels* widest = features.avx2   ? &avx2TransformKernels()
                                   : features.sse2 ? &sse2TransformKernels()
                                                   : &plainTransformKernels();
  EXPECT_EQ(&transformKernels(), widest);
}

}  // namespace
}  // namespace movra
