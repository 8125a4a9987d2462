/*
 * Tests for the transform-coding blocks. They check the encoder's quantiser table, and that a flat
 * block keeps only its DC and rebuilds exactly. They check that the finest quantiser rebuilds
 * random blocks to within 3 levels. They also check that QuantiserTrials gives, for every
 * quantiser, the same DC, all-zero flag, bit count, rebuilt block and error as quantising,
 * counting bits and reconstructing done one step at a time. The random tests draw from testSeed,
 * so a failing run can be repeated.
 */
#include "movramake/blocks/transform_coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "movramake/blocks/coefficient_coding.h"
#include "tests/support/test_seed.h"

namespace movra {
namespace {

TEST(TransformCoding, EncoderQuantisersMatchTheirTellingRows) {
  // Quantiser 0 for the first eight positions of each kind; both kinds share 524288 at position 0.
  const std::uint32_t intraRow[8] = {524288, 377991, 401273, 375470, 524288, 561930, 704551, 1382027};
  const std::uint32_t interRow[8] = {524288, 355756, 377668, 396329, 466034, 593149, 815796, 1600242};
  for (unsigned p = 0; p < 8; ++p) {
    EXPECT_EQ(encoderQuantiser(QuantiserKind::kIntra, 0, p), intraRow[p]) << p;
    EXPECT_EQ(encoderQuantiser(QuantiserKind::kInter, 0, p), interRow[p]) << p;
  }
  // Quantisers 1 and 15 have the same position-0 value for both kinds, and the value falls as the
  // quantiser index rises.
  for (QuantiserKind kind : {QuantiserKind::kIntra, QuantiserKind::kInter}) {
    EXPECT_EQ(encoderQuantiser(kind, 1, 0), 393216u);
    EXPECT_EQ(encoderQuantiser(kind, 15, 0), 11916u);
    // The quantisation kernels take multipliers below 2^31.
    for (unsigned q = 0; q < 16; ++q) {
      // All 16 × 64 entries are checked against 2^22, which is stricter than the 2^31 the kernels
      // need.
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
  std::mt19937 random(zet::testing::testSeed());
  for (int trial = 0; trial < 50; ++trial) {
    std::array<std::int32_t, 64> samples{};
    BlockSamples original{};
    for (unsigned p = 0; p < 64; ++p) {
      // Truncating the generator's output to 8 bits gives any sample from 0 to 255, so every block
      // is textured.
      original[p] = static_cast<std::uint8_t>(random());
      samples[p] = original[p];
    }
    const Coefficients quantised = quantise(forwardTransform(samples), QuantiserKind::kIntra, 0);
    // Position 0, the DC, is left out; even at the finest quantiser each AC value stays below
    // 2^15.
    for (unsigned p = 1; p < 64; ++p) EXPECT_LT(std::abs(quantised[p]), 1 << 15);
    const BlockSamples rebuilt = reconstructIntra(quantised, 0);
    // The decoder keeps the low 8 bits without clamping, so values near 0
    // and 255 may wrap around: the distance is taken around the circle.
    for (unsigned p = 0; p < 64; ++p) {
      // For example, rebuilt 1 against original 254 gives a distance of 253, and 256 − 253 = 3 is
      // the distance around the circle.
      const int distance = std::abs(rebuilt[p] - original[p]);
      EXPECT_LE(std::min(distance, 256 - distance), 3) << p;
    }
  }
}

// The chosen variant through the walk the candidate loops take, against
// quantisation, the bit count and the decoder's reconstruction one by one.
TEST(TransformCoding, QuantiserTrialsGiveWhatTheirStepsGive) {
  std::mt19937 random(zet::testing::testSeed());
  for (int round = 0; round < 200; ++round) {
    BlockSamples source{}, prediction{};
    for (unsigned p = 0; p < 64; ++p) {
      source[p] = static_cast<std::uint8_t>(random() % 256);
      // The prediction is the source moved by −20 to +20, wrapping modulo 256 when stored as 8
      // bits.
      prediction[p] = static_cast<std::uint8_t>(source[p] + random() % 41 - 20);
    }
    // Even rounds test intra blocks and odd rounds test inter blocks.
    const bool inter = round % 2 == 1;
    const QuantiserKind kind = inter ? QuantiserKind::kInter : QuantiserKind::kIntra;
    std::array<std::int32_t, 64> samples{};
    for (unsigned p = 0; p < 64; ++p) {
      samples[p] = inter ? static_cast<std::int8_t>(source[p] - prediction[p]) : std::int32_t{source[p]};
    }
    // Only inter trials get a prediction to rebuild against; intra trials pass null.
    QuantiserTrials trials(kind, samples, source, inter ? &prediction : nullptr);
    for (unsigned q = 0; q < 16; ++q) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " quantiser " << q);
      // The same trials object is asked for each quantiser in turn, so rebuilt() must describe the
      // block of the latest call.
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
      // The error is measured against the source pixels, not against the residual that was
      // transformed.
      for (unsigned p = 0; p < 64; ++p) error += static_cast<std::uint32_t>(std::abs(rebuilt[p] - source[p]));
      EXPECT_EQ(trial.error, error);
    }
  }
}

}  // namespace
}  // namespace movra
