// The plane kernels' variants against known blocks, the transform's
// formulas and the plain variant.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/zetutil/movra/dsp/kernel_checks.h"
#include "tests/zetutil/movra/support/expected_plane.h"
#include "zetutil/movra/dsp/plane_kernels.h"
#include "zetutil/movra/format/quantiser_tables.h"

namespace zet {
namespace {

// Runs one variant's inverse transform into a zeroed 64-byte block, so results from different
// variants compare as whole arrays.
std::array<std::uint8_t, 64> transform(const PlaneKernels& kernels, const std::array<std::int32_t, 64>& c,
                                       const std::int32_t* q) {
  std::array<std::uint8_t, 64> out{};
  kernels.inverseTransform(c.data(), q, out.data());
  return out;
}

void inverseTransformOfKnownBlocks(const PlaneKernels& variant) {
  // With multipliers of 2048 the dequantised values are the coefficients.
  std::array<std::int32_t, 64> unit{};
  unit.fill(2048);
  // A lone 2560 along a row should give this ramp in every row of h, and the same ramp down the
  // columns of w. Each output then depends only on its column or its row.
  const std::array<std::uint8_t, 8> ramp = {10, 8, 6, 2, 254, 250, 248, 246};

  std::array<std::int32_t, 64> horizontal{};
  horizontal[1] = 2560;  // row 0, column 1
  std::array<std::int32_t, 64> vertical{};
  vertical[8] = 2560;  // row 1, column 0
  std::array<std::int32_t, 64> dcOnly{};
  dcOnly[0] = 100;

  const auto h = transform(variant, horizontal, unit.data());
  const auto w = transform(variant, vertical, unit.data());
  for (unsigned i = 0; i < 64; ++i) {
    EXPECT_EQ(h[i], ramp[i % 8]) << i;
    EXPECT_EQ(w[i], ramp[i / 8]) << i;
  }
  // 100 x 65536 >> 11 = 3200, and (3200 + 127) >> 8 = 12 everywhere.
  const auto flat = transform(variant, dcOnly, intraQuantisers()[0].data());
  for (std::uint8_t value : flat) EXPECT_EQ(value, 12);
}

void inverseTransformFollowsTheFormulas(std::mt19937& random, const PlaneKernels& variant) {
  std::uniform_int_distribution<int> small(-300, 300);
  for (int round = 0; round < 2000; ++round) {
    std::array<std::int32_t, 64> c{};
    // The reference takes 64-bit coefficients.
    std::vector<std::int64_t> wide(64);
    for (unsigned i = 0; i < 64; ++i) {
      // About a quarter of the coefficients are non-zero, each in -300..300.
      c[i] = random() % 4 == 0 ? small(random) : 0;
      wide[i] = c[i];
    }
    // Odd rounds use inter tables with odd indices and even rounds use intra tables with even
    // indices. Between them, all 16 indices are used.
    const std::int32_t* q = (round % 2 ? interQuantisers() : intraQuantisers())[round % 16].data();
    const auto expected = testing::referenceInverseTransform(wide, q);
    const auto actual = transform(variant, c, q);
    ASSERT_EQ(std::vector<std::uint8_t>(actual.begin(), actual.end()), expected) << "round " << round;
  }
}

// Realistic coefficients, and any 32-bit values at all, as a damaged stream
// could give.
void compareInverseTransforms(std::mt19937& random, const PlaneKernels& plain, const PlaneKernels& variant) {
  std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> small(-2048, 2047);
  for (int round = 0; round < 4000; ++round) {
    std::array<std::int32_t, 64> c{};
    std::array<std::int32_t, 64> q{};
    // In wild rounds both coefficients and multipliers are any 32-bit values; only agreement with
    // the plain variant is required, not a meaningful picture.
    const bool wild = round % 2 == 1;
    for (unsigned i = 0; i < 64; ++i) {
      // Realistic rounds have about a third of the coefficients non-zero, within -2048..2047, with
      // the real intra tables.
      c[i] = wild ? any(random) : (random() % 3 == 0 ? small(random) : 0);
      q[i] = wild ? any(random) : intraQuantisers()[round % 16][i];
    }
    ASSERT_EQ(transform(variant, c, q.data()), transform(plain, c, q.data())) << "round " << round;
  }
}

void compareBlockRoutines(std::mt19937& random, const PlaneKernels& plain, const PlaneKernels& variant) {
  const std::size_t pitch = 40;
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> picture(pitch * 20);
    std::array<std::uint8_t, 64> block{};
    for (auto& b : picture) b = static_cast<std::uint8_t>(random());
    for (auto& b : block) b = static_cast<std::uint8_t>(random());
    // An offset of 0..7 plus 8 columns stays within the 40-byte pitch, and 8 rows fit in the
    // 20-row picture.
    const std::size_t at = random() % 8;  // any alignment

    std::vector<std::uint8_t> expected = picture;
    std::vector<std::uint8_t> actual = picture;
    plain.addBlock(expected.data() + at, pitch, block.data());
    variant.addBlock(actual.data() + at, pitch, block.data());
    ASSERT_EQ(actual, expected) << "add, round " << round;

    // doubleBlock runs on the result of addBlock, so this comparison depends on the add step
    // having matched.
    plain.doubleBlock(expected.data() + at, pitch, block.data());
    variant.doubleBlock(actual.data() + at, pitch, block.data());
    ASSERT_EQ(actual, expected) << "double, round " << round;
  }
}

}  // namespace

// Registers three kinds of check. Known blocks take just a variant; the formula check also gets
// the generator; the comparisons get the generator, the plain variant and the variant under test.
void addPlaneKernelChecks(testing::KernelCheckRegistry& registry) {
  registry.fixedCases("InverseTransformOfKnownBlocks", planeKernelVariants(), inverseTransformOfKnownBlocks)
      .everyVariant("InverseTransformFollowsTheFormulas", planeKernelVariants(), inverseTransformFollowsTheFormulas)
      .compareWithPlain("InverseTransform", planeKernelVariants(), compareInverseTransforms)
      .compareWithPlain("BlockRoutines", planeKernelVariants(), compareBlockRoutines);
}

}  // namespace zet
