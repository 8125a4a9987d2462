/*
 * Checks the plain JPEG decoding kernels against double-precision references: the inverse DCT
 * against the exact transform of the same dequantised coefficients, YCbCr to BGR against the JFIF
 * equations, and both chroma upsamplers against a 3/4 and 1/4 triangle filter. Each test draws its
 * inputs from a seeded generator, so a failure repeats on every run. It runs a kernel once and
 * compares each output sample within about one level. The kernel table `plain` is fetched once at
 * namespace scope and shared by all three tests.
 */
#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace zet::still {
namespace {

const JpegDecodeKernels& plain = plainJpegDecodeKernels();

// The normalisation of one axis, 1/sqrt(2) at frequency 0 and 1 elsewhere; it is applied once for
// u and once for v.
double dctScale(int k) { return k == 0 ? std::numbers::sqrt2 / 2 : 1.0; }

// The exact 2-D DCT of the samples less 128, as a JPEG encoder quantises it.
double exactCoefficient(const std::uint8_t* samples, int u, int v) {
  // Coefficient index 8 * v + u is row-major, with u the horizontal frequency, which matches how
  // the test fills `coefficients`.
  double sum = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      sum += (samples[8 * y + x] - 128.0) * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
             std::cos((2 * y + 1) * v * std::numbers::pi / 16);
    }
  }
  // Worked case: a flat block of 138 gives sum = 64 * 10 = 640 at u = v = 0, and 0.5 * 640 / 4 =
  // 80; each AC sum cancels to 0.
  return dctScale(u) * dctScale(v) * sum / 4;
}

// The exact inverse of dequantised coefficients, level-shifted and clamped.
double exactSample(const double* coefficients, int x, int y) {
  double sum = 0;
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      sum += dctScale(u) * dctScale(v) * coefficients[8 * v + u] * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
             std::cos((2 * y + 1) * v * std::numbers::pi / 16);
    }
  }
  // Continuing that case, a lone DC of 80 gives sum 0.5 * 80 = 40, and 40 / 4 + 128 = 138 recovers
  // the block; the clamp matches the decoder's byte output.
  return std::clamp(sum / 4 + 128, 0.0, 255.0);
}

TEST(JpegDecodeKernels, InverseDctIsWithinOneOfTheExactTransform) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> sample(0, 255);
  std::uniform_int_distribution<int> step(1, 40);
  int worst = 0;
  for (int block = 0; block < 300; ++block) {
    // Smooth blocks (few coefficients) and noise (every coefficient), each
    // quantised by its own random table, as streams deliver them.
    std::uint8_t samples[64];
    // Odd blocks are noise. Even blocks are a ramp of 4 * (i % 8) across plus ((i / 8) * block) %
    // 97 down, whose peak of 28 + 96 = 124 fits a byte.
    for (int i = 0; i < 64; ++i)
      samples[i] = static_cast<std::uint8_t>(block % 2 ? sample(random) : 4 * (i % 8) + i / 8 * block % 97);
    std::int16_t coefficients[64];
    std::uint16_t quant[64];
    double dequantised[64];
    for (int i = 0; i < 64; ++i) {
      // The first 100 blocks use step 1, so coefficients are only rounded. Later blocks give each
      // coefficient its own step from 1 to 40.
      quant[i] = static_cast<std::uint16_t>(block < 100 ? 1 : step(random));
      coefficients[i] = static_cast<std::int16_t>(std::lround(exactCoefficient(samples, i % 8, i / 8) / quant[i]));
      // The reference starts from coefficient * step, the same values the kernel rebuilds from
      // `coefficients` and `quant`, so only the transform's arithmetic is measured.
      dequantised[i] = coefficients[i] * quant[i];
    }
    // Rows are written 11 bytes apart, so the kernel must honour the stride; columns 8 to 10 are
    // never checked.
    std::uint8_t out[8 * 11];
    plain.inverseDct(coefficients, quant, out, 11);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Rounding the distance to an integer lets any error below 1.5 count as 1.
        const int error = static_cast<int>(std::lround(std::abs(out[11 * y + x] - exactSample(dequantised, x, y))));
        worst = std::max(worst, error);
      }
    }
  }
  EXPECT_LE(worst, 1);
}

TEST(JpegDecodeKernels, YcbcrToBgrIsWithinOneOfTheJfifConversion) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sample(0, 255);
  constexpr std::size_t kCount = 4096;
  std::vector<std::uint8_t> luma(kCount), cb(kCount), cr(kCount), bgr(3 * kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    luma[i] = static_cast<std::uint8_t>(sample(random));
    cb[i] = static_cast<std::uint8_t>(sample(random));
    cr[i] = static_cast<std::uint8_t>(sample(random));
  }
  plain.ycbcrToBgr(luma.data(), cb.data(), cr.data(), bgr.data(), kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    const double y = luma[i], blue = cb[i] - 128.0, red = cr[i] - 128.0;
    // The expected values are in blue, green, red order, matching the three bytes per pixel in
    // `bgr`.
    const double expected[3] = {y + 1.772 * blue, y - 0.344136 * blue - 0.714136 * red, y + 1.402 * red};
    for (int c = 0; c < 3; ++c) {
      // Clamping matters at the ends: luma 255 with Cb 255 gives 255 + 1.772 * 127, about 480,
      // which the kernel must saturate to 255.
      EXPECT_NEAR(bgr[3 * i + c], std::clamp(expected[c], 0.0, 255.0), 1.0) << "pixel " << i << " channel " << c;
    }
  }
}

// Each output sample is 3/4 of its nearer and 1/4 of its farther input,
// across and (for H2V2) down, within the rounding of the integer filter.
TEST(JpegDecodeKernels, UpsamplingIsTheTriangleFilter) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> sample(0, 255);
  // With 1 pixel, both neighbours are the edge; 37 is an odd length.
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{37}}) {
    std::vector<std::uint8_t> nearer(count), farther(count), across(2 * count), both(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
      nearer[i] = static_cast<std::uint8_t>(sample(random));
      farther[i] = static_cast<std::uint8_t>(sample(random));
    }
    plain.upsampleH2V1(nearer.data(), count, across.data());
    plain.upsampleH2V2(nearer.data(), farther.data(), count, both.data());
    // This is the vertical pass of H2V2: three quarters of the nearer row and one quarter of the
    // farther row, taken before the horizontal blend.
    const auto column = [&](std::ptrdiff_t i) { return 0.75 * nearer[i] + 0.25 * farther[i]; };
    for (std::size_t out = 0; out < 2 * count; ++out) {
      const auto here = static_cast<std::ptrdiff_t>(out / 2);
      // Even outputs lean to the left input and odd outputs to the right, clamped at the row ends.
      // For count 37, output 0 uses input 0 twice, and output 73 uses input 36 twice.
      const std::ptrdiff_t beside =
          std::clamp<std::ptrdiff_t>(out % 2 ? here + 1 : here - 1, 0, static_cast<std::ptrdiff_t>(count) - 1);
      // The 0.75 tolerance leaves room for the integer filter's rounding.
      EXPECT_NEAR(across[out], 0.75 * nearer[here] + 0.25 * nearer[beside], 0.75) << count << " at " << out;
      EXPECT_NEAR(both[out], 0.75 * column(here) + 0.25 * column(beside), 0.75) << count << " at " << out;
    }
  }
}

}  // namespace
}  // namespace zet::still
