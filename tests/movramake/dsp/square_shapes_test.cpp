// The square-shape kernels against each other and against the groups of the
// coefficient order they stand for.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "zetutil/movra/format/scan_orders.h"
#include "movramake/dsp/square_shapes.h"

namespace movra {
namespace {

TEST(SquareShapes, EveryGroupOfFourCoefficientsIsOneSquare) {
  for (unsigned k = 0; k < 64; ++k) {
    EXPECT_EQ(squareOf(zet::coefficientOrder[k]), squareOf(zet::coefficientOrder[k / 4 * 4])) << "coefficient " << k;
  }
}

TEST(SquareShapes, PlainKernelCountsWidthsAndZerosButNotTheDc) {
  std::array<std::int32_t, 64> block{};
  block[0] = 2047;
  block[1] = -1;
  block[9] = 6;
  block[63] = 32767;
  block[46] = -256;
  const SquareShapes shapes = squareShapesPlain(block.data());
  EXPECT_EQ(shapes.width[0], 3);
  EXPECT_EQ(shapes.zeros[0], 2);
  EXPECT_EQ(shapes.width[15], 15);
  EXPECT_EQ(shapes.zeros[15], 3);
  EXPECT_EQ(shapes.width[11], 9);
  EXPECT_EQ(shapes.width[5], 0);
  EXPECT_EQ(shapes.zeros[5], 4);
}

TEST(SquareShapes, Sse2KernelMatchesThePlainOne) {
  std::mt19937 random(77);
  const auto below = [&](unsigned n) { return static_cast<std::int32_t>(random() % n); };
  const std::int32_t edges[] = {0, 1, -1, 2, -2, 16383, 16384, -16384, 32767, -32767};
  for (int trial = 0; trial < 5000; ++trial) {
    std::array<std::int32_t, 64> block{};
    const std::int32_t range = std::int32_t{1} << below(16);
    const unsigned density = static_cast<unsigned>(below(5));
    for (auto& value : block) {
      if (static_cast<unsigned>(below(4)) >= density) continue;
      value = trial % 4 == 0 ? edges[below(10)] : below(2 * range - 1) - (range - 1);
    }
    const SquareShapes plain = squareShapesPlain(block.data());
    const SquareShapes sse2 = squareShapesSse2(block.data());
    ASSERT_EQ(sse2.width, plain.width) << ::testing::PrintToString(block);
    ASSERT_EQ(sse2.zeros, plain.zeros) << ::testing::PrintToString(block);
  }
}

}  // namespace
}  // namespace movra
