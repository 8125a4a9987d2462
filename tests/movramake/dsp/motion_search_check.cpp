// The motion search's variants against the search one offset at a time, on
// planes and blocks made so that many offsets tie.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "movramake/dsp/motion_search_kernels.h"
#include "tests/movramake/dsp/kernel_checks.h"

namespace movra {
namespace {

struct PlaneShape {
  std::uint32_t width, height;
  std::uint32_t levels;  // samples are drawn from this many values; few values, many ties
  bool extremes;         // the values are 0 and 255 only
};

constexpr PlaneShape kPlaneShapes[] = {{8, 8, 256, false},  {16, 8, 2, false},  {24, 40, 3, false},
                                       {64, 48, 2, false},  {72, 56, 256, false}, {48, 48, 2, true},
                                       {40, 80, 5, false}};

// The full range, the lower efforts' range and the least.
constexpr int kRanges[] = {zet::kMotionRange, 7, 1};

void compareOnPlane(std::mt19937& random, const PlaneShape& shape, int range, const MotionSearchKernels& plain,
                    const MotionSearchKernels& variant) {
  const auto sample = [&] {
    const auto value = static_cast<std::uint32_t>(random() % shape.levels);
    return static_cast<std::uint8_t>(shape.extremes ? (value ? 255 : 0) : value);
  };
  // The plane sits exactly at the end of its buffer, so that a read past
  // its last sample is caught by the address sanitizer.
  std::vector<std::uint8_t> reference(shape.width * shape.height);
  for (std::uint8_t& value : reference) value = sample();
  const MotionSearchArea area{reference.data(), shape.width, shape.width, shape.height, range};
  for (unsigned trial = 0; trial < 3; ++trial) {
    for (std::uint32_t y = 0; y < shape.height; y += 8) {
      for (std::uint32_t x = 0; x < shape.width; x += 8) {
        std::array<std::uint8_t, 64> source{};
        for (std::uint8_t& value : source) value = sample();
        if (trial == 2) {
          // A block taken from the plane itself, with one sample changed:
          // a near match with a non-zero SAD.
          const auto fromX = static_cast<std::uint32_t>(random() % (shape.width - 7));
          const auto fromY = static_cast<std::uint32_t>(random() % (shape.height - 7));
          for (unsigned p = 0; p < 64; ++p) source[p] = reference[(fromY + p / 8) * shape.width + fromX + p % 8];
          source[random() % 64] ^= 1;
        }
        const MotionVector expected = plain.search(area, x, y, source.data());
        const MotionVector found = variant.search(area, x, y, source.data());
        ASSERT_LE(std::abs(expected.dx), range);
        ASSERT_LE(std::abs(expected.dy), range);
        ASSERT_EQ(found.dx, expected.dx) << "block at " << x << ", " << y << ", trial " << trial;
        ASSERT_EQ(found.dy, expected.dy) << "block at " << x << ", " << y << ", trial " << trial;
      }
    }
  }
}

void compareEverywhere(std::mt19937& random, const MotionSearchKernels& plain, const MotionSearchKernels& variant) {
  for (const int range : kRanges) {
    for (const PlaneShape& shape : kPlaneShapes) {
      SCOPED_TRACE(::testing::Message() << shape.width << " x " << shape.height << " plane, " << shape.levels
                                        << " levels, range " << range);
      compareOnPlane(random, shape, range, plain, variant);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Columns repeat every 3 samples: with the block one column off, dx = 1, 4,
// ... and dx = -2, -5, ... all match; rows repeat every 5, and dy = 2 comes
// before dy = -3. No offset matches exactly, so every tie is decided by the
// visiting order.
void takesTheFirstOfTiedOffsetsInVisitingOrder(const MotionSearchKernels& variant) {
  constexpr std::uint32_t kSize = 64;
  std::vector<std::uint8_t> reference(kSize * kSize);
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x) {
      reference[y * kSize + x] = static_cast<std::uint8_t>((x % 3) * 50 + (y % 5) * 7);
    }
  }
  std::array<std::uint8_t, 64> source{};
  for (unsigned p = 0; p < 64; ++p) {
    source[p] = static_cast<std::uint8_t>(reference[(18 + p / 8) * kSize + 17 + p % 8] + 1);
  }
  const MotionSearchArea area{reference.data(), kSize, kSize, kSize};
  const MotionVector found = variant.search(area, 16, 16, source.data());
  EXPECT_EQ(found.dx, 1);
  EXPECT_EQ(found.dy, 2);
}

}  // namespace

void addMotionSearchChecks(zet::testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("MotionSearch", motionSearchKernelVariants(), compareEverywhere)
      .fixedCases("MotionSearchTiesInVisitingOrder", motionSearchKernelVariants(),
                  takesTheFirstOfTiedOffsetsInVisitingOrder);
}

}  // namespace movra
