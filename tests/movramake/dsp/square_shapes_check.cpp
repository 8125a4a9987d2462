// The square-shape variants against known shapes and the plain kernel.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "movramake/dsp/square_shapes.h"
#include "tests/movramake/dsp/kernel_checks.h"

namespace movra {
namespace {

// One fixed block with five nonzero positions, including 2047 at position 0 and the extremes 32767
// at 63 and -256 at 46. It is checked against fixed widths and zero counts for squares 0, 5, 11
// and 15.
void knownShapesWithoutTheDc(const SquareShapeKernels& variant) {
  std::array<std::int32_t, 64> block{};
  block[0] = 2047;
  block[1] = -1;
  block[9] = 6;
  block[63] = 32767;
  block[46] = -256;
  const SquareShapes shapes = variant.measure(block.data());
  EXPECT_EQ(shapes.width[0], 3);
  EXPECT_EQ(shapes.zeros[0], 2);
  EXPECT_EQ(shapes.width[15], 15);
  EXPECT_EQ(shapes.zeros[15], 3);
  EXPECT_EQ(shapes.width[11], 9);
  EXPECT_EQ(shapes.width[5], 0);
  EXPECT_EQ(shapes.zeros[5], 4);
}

// Blocks of every density and magnitude range, a quarter of them made of
// the magnitudes at the edges of the bit widths.
void compareShapes(std::mt19937& random, const SquareShapeKernels& plain, const SquareShapeKernels& variant) {
  // below(n) draws 0..n-1 by taking the generator's output modulo n.
  const auto below = [&](unsigned n) { return static_cast<std::int32_t>(random() % n); };
  const std::int32_t edges[] = {0, 1, -1, 2, -2, 16383, 16384, -16384, 32767, -32767};
  for (int trial = 0; trial < 5000; ++trial) {
    std::array<std::int32_t, 64> block{};
    // range is a power of two from 1 to 2^15, and below(2 * range - 1) - (range - 1) spans -(range
    // - 1)..range - 1. For example, range 4 gives -3..3 and range 2^15 gives -32767..32767.
    const std::int32_t range = std::int32_t{1} << below(16);
    const unsigned density = static_cast<unsigned>(below(5));
    for (auto& value : block) {
      // A position is filled only when below(4) < density, so density 0 leaves the block all zero
      // and density 4 fills all 64 positions.
      if (static_cast<unsigned>(below(4)) >= density) continue;
      value = trial % 4 == 0 ? edges[below(10)] : below(2 * range - 1) - (range - 1);
    }
    const SquareShapes expected = plain.measure(block.data());
    const SquareShapes shapes = variant.measure(block.data());
    ASSERT_EQ(shapes.width, expected.width) << ::testing::PrintToString(block);
    ASSERT_EQ(shapes.zeros, expected.zeros) << ::testing::PrintToString(block);
  }
}

}  // namespace

void addSquareShapeChecks(zet::testing::KernelCheckRegistry& registry) {
  registry.fixedCases("SquareShapesKnownWithoutTheDc", squareShapeKernelVariants(), knownShapesWithoutTheDc)
      .compareWithPlain("SquareShapes", squareShapeKernelVariants(), compareShapes);
}

}  // namespace movra
