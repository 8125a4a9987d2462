// The coefficient code's bit count, taken without writing, against the bits
// the writer actually records for the same block.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "movramake/blocks/coefficient_coding.h"

namespace movra {
namespace {

using Block = std::array<std::int32_t, 64>;

std::uint64_t writtenBits(const Block& block) {
  BitRecorder bits;
  writeTransformCoefficients(bits, block.data());
  return bits.bitCount();
}

void expectCountMatchesWriter(const Block& block) {
  ASSERT_EQ(transformCoefficientBits(block.data()), writtenBits(block)) << ::testing::PrintToString(block);
}

TEST(CoefficientBits, AllZeroTakesOnlyThePlaneCount) {
  Block block{};
  EXPECT_EQ(transformCoefficientBits(block.data()), 4u);
  block[0] = 1000;
  EXPECT_EQ(transformCoefficientBits(block.data()), 4u) << "the DC is not part of the code";
}

TEST(CoefficientBits, EveryPositionAloneAtEveryWidth) {
  const std::int32_t values[] = {1, -1, 2, -3, 7, 8, 255, -256, 4096, 32767, -32767};
  for (unsigned p = 1; p < 64; ++p) {
    for (const std::int32_t value : values) {
      Block block{};
      block[0] = 77;
      block[p] = value;
      expectCountMatchesWriter(block);
    }
  }
}

TEST(CoefficientBits, DenseBlocks) {
  for (const std::int32_t value : {1, -1, 5, 32767, -32767}) {
    Block block;
    block.fill(value);
    expectCountMatchesWriter(block);
  }
  Block ramp;
  for (unsigned p = 0; p < 64; ++p) ramp[p] = static_cast<std::int32_t>(p % 2 ? p * 511 : -static_cast<int>(p));
  expectCountMatchesWriter(ramp);
}

// Each 2x2 square of positions is one group of the walk: give every square
// its own chance of being empty and its own magnitude range, so that empty,
// partly empty and full groups meet at every width.
TEST(CoefficientBits, RandomBlocksOfEveryShape) {
  std::mt19937 random(2026);
  const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  for (int trial = 0; trial < 20000; ++trial) {
    Block block{};
    block[0] = static_cast<std::int32_t>(below(2048));
    const unsigned blockWidth = 1 + below(15);
    for (unsigned square = 0; square < 16; ++square) {
      if (below(3) == 0) continue;
      const unsigned width = 1 + below(blockWidth);
      const unsigned density = below(4);
      for (unsigned corner = 0; corner < 4; ++corner) {
        const unsigned p = (square / 4) * 16 + (square % 4) * 2 + (corner / 2) * 8 + corner % 2;
        if (below(4) > density) continue;
        const auto magnitude = static_cast<std::int32_t>(below(1u << width));
        block[p] = below(2) ? magnitude : -magnitude;
      }
    }
    expectCountMatchesWriter(block);
  }
}

}  // namespace
}  // namespace movra
