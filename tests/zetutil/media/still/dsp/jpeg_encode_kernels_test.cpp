#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"

namespace zet::still {
namespace {

const JpegEncodeKernels& plain = plainJpegEncodeKernels();

// 8 times the orthonormal 2-D DCT of the samples less 128, in doubles. The
// fixed-point transform rounds twice, so a coefficient may be off by a
// little more than 1 in these units, an eighth of a quantiser step of 1.
double referenceCoefficient(const std::uint8_t* samples, int u, int v) {
  const auto scale = [](int k) { return k == 0 ? std::numbers::sqrt2 / 2 : 1.0; };
  double sum = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      sum += (samples[8 * y + x] - 128.0) * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
             std::cos((2 * y + 1) * v * std::numbers::pi / 16);
    }
  }
  return 2 * scale(u) * scale(v) * sum;
}

TEST(JpegEncodeKernels, ForwardDctStaysWithinItsRoundingOfTheExactTransform) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> sample(0, 255);
  std::uint8_t samples[64];
  double errorSum = 0, absoluteErrorSum = 0;
  // Random blocks, flat extremes and a checkerboard, the largest AC input.
  for (int block = 0; block < 300; ++block) {
    for (int i = 0; i < 64; ++i) {
      switch (block) {
        case 0: samples[i] = 0; break;
        case 1: samples[i] = 255; break;
        case 2: samples[i] = ((i / 8 + i % 8) & 1) ? 255 : 0; break;
        default: samples[i] = static_cast<std::uint8_t>(sample(random));
      }
    }
    std::int16_t coefficients[64];
    plain.forwardDct(samples, 8, coefficients);
    for (int v = 0; v < 8; ++v) {
      for (int u = 0; u < 8; ++u) {
        const double error = coefficients[8 * v + u] - referenceCoefficient(samples, u, v);
        EXPECT_LE(std::abs(error), 1.5) << "block " << block << " (" << u << ", " << v << ")";
        errorSum += error;
        absoluteErrorSum += std::abs(error);
      }
    }
  }
  // Rounding, not a bias: the errors average out.
  EXPECT_LT(std::abs(errorSum) / (300 * 64), 0.1);
  EXPECT_LT(absoluteErrorSum / (300 * 64), 0.35);
}

TEST(JpegEncodeKernels, ForwardDctReadsRowsAtTheStride) {
  std::uint8_t wide[8 * 24] = {};
  std::uint8_t packed[64];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) wide[24 * y + 8 + x] = packed[8 * y + x] = static_cast<std::uint8_t>(x * 30 + y * 3);
  }
  std::int16_t fromWide[64], fromPacked[64];
  plain.forwardDct(wide + 8, 24, fromWide);
  plain.forwardDct(packed, 8, fromPacked);
  EXPECT_TRUE(std::equal(fromWide, fromWide + 64, fromPacked));
}

TEST(JpegEncodeKernels, ColourConversionKeepsGreyAndRoundsToNearest) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bgr;
  for (int level = 0; level < 256; ++level) bgr.insert(bgr.end(), 3, static_cast<std::uint8_t>(level));
  for (int i = 0; i < 3000; ++i) bgr.push_back(static_cast<std::uint8_t>(random()));
  bgr.insert(bgr.end(), {255, 0, 0, 0, 0, 255});  // pure blue, pure red
  const auto width = static_cast<std::uint32_t>(bgr.size() / 3);
  std::vector<std::uint8_t> y(width), cb(width), cr(width);
  plain.bgrToYcc(bgr.data(), y.data(), cb.data(), cr.data(), width);
  for (std::uint32_t x = 0; x < width; ++x) {
    const double b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
    EXPECT_NEAR(y[x], 0.299 * r + 0.587 * g + 0.114 * b, 0.505) << x;
    EXPECT_NEAR(cb[x], 128 - 0.168736 * r - 0.331264 * g + 0.5 * b, 0.505) << x;
    EXPECT_NEAR(cr[x], 128 + 0.5 * r - 0.418688 * g - 0.081312 * b, 0.505) << x;
    if (x < 256) {
      EXPECT_EQ(y[x], x);
      EXPECT_EQ(cb[x], 128);
      EXPECT_EQ(cr[x], 128);
    }
  }
  EXPECT_EQ(cb[width - 2], 255);
  EXPECT_EQ(cr[width - 1], 255);
}

TEST(JpegEncodeKernels, DownsamplingRoundsTiesDownThenUpAlongTheRow) {
  // Sums of 6 (a tie) in every column pair, then 5 and 7 (no tie).
  const std::uint8_t top[] = {1, 2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 2};
  const std::uint8_t bottom[] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1};
  std::uint8_t out[6];
  plain.downsample2x2(top, bottom, out, 6);
  const std::uint8_t expected[] = {1, 2, 1, 2, 1, 2};
  EXPECT_TRUE(std::equal(out, out + 6, expected));
}

}  // namespace
}  // namespace zet::still
