// The JPEG encoding kernels' variants against the plain routines: forward
// DCTs of random blocks and of the blocks that drive each coefficient to
// its extreme, colour rows of every short length and every colour, and
// 2 x 2 means of random rows.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/zetutil/media/still/dsp/kernel_checks.h"
#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"

namespace zet::still {
namespace {

// Bytes past the output that no routine may touch.
constexpr std::size_t kGuardBytes = 16;

// Roughly a third of samples are 0 or 255, the extremes that strain fixed-point sums and clamps;
// the rest are the low byte of a random draw.
std::uint8_t sample(std::mt19937& random) {
  return random() % 3 == 0 ? (random() % 2 ? 255 : 0) : static_cast<std::uint8_t>(random());
}

// Returns a fresh 64-entry vector, so the results of two kernel tables can be compared with one
// ASSERT_EQ.
std::vector<std::int16_t> forwardDct(const JpegEncodeKernels& kernels, const std::uint8_t* samples, std::size_t stride) {
  std::vector<std::int16_t> coefficients(64);
  kernels.forwardDct(samples, stride, coefficients.data());
  return coefficients;
}

void compareForwardDct(std::mt19937& random, const JpegEncodeKernels& plain, const JpegEncodeKernels& variant) {
  constexpr std::size_t kStride = 11;
  // Seven strides plus 8 bytes is just enough for eight rows of 8 samples at stride 11: the last
  // row spans bytes 77 to 84.
  std::vector<std::uint8_t> samples(7 * kStride + 8);
  for (int round = 0; round < 30000; ++round) {
    for (auto& byte : samples) byte = sample(random);
    // Only exact equality passes, so a variant must be bit-identical to the plain routine, not
    // merely close to it.
    ASSERT_EQ(forwardDct(variant, samples.data(), kStride), forwardDct(plain, samples.data(), kStride))
        << "round " << round;
  }
}

// Black and white along the signs of each basis function (and of its
// negation): the blocks whose sums reach furthest in every pass.
void compareExtremeBlocks(std::mt19937&, const JpegEncodeKernels& plain, const JpegEncodeKernels& variant) {
  // There are 64 basis functions, each taken straight and negated, giving 128 blocks. For u = v =
  // 0 the basis is positive everywhere, so the pair is all white and all black.
  for (int u = 0; u < 8; ++u) {
    for (int v = 0; v < 8; ++v) {
      for (const bool negated : {false, true}) {
        std::uint8_t samples[64];
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            const double basis = std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                                 std::cos((2 * y + 1) * v * std::numbers::pi / 16);
            // The inequality against `negated` acts as an exclusive-or, flipping black and white
            // for the negated block.
            samples[8 * y + x] = (basis >= 0) != negated ? 255 : 0;
          }
        }
        ASSERT_EQ(forwardDct(variant, samples, 8), forwardDct(plain, samples, 8))
            << "basis " << u << "," << v << (negated ? ", negated" : "");
      }
    }
  }
}

struct YccRows {
  std::vector<std::uint8_t> y, cb, cr;
  // The defaulted equality compares all three rows, guard bytes included, in one test.
  bool operator==(const YccRows&) const = default;
};

YccRows convert(const JpegEncodeKernels& kernels, const std::vector<std::uint8_t>& bgr) {
  const std::size_t width = bgr.size() / 3;
  // Each plane is padded with kGuardBytes of 0x5A, so any write past `width` shows up as a
  // difference from the plain result.
  YccRows rows{std::vector<std::uint8_t>(width + kGuardBytes, 0x5A), std::vector<std::uint8_t>(width + kGuardBytes, 0x5A),
               std::vector<std::uint8_t>(width + kGuardBytes, 0x5A)};
  kernels.bgrToYcc(bgr.data(), rows.y.data(), rows.cb.data(), rows.cr.data(), static_cast<std::uint32_t>(width));
  return rows;
}

void compareColourRows(std::mt19937& random, const JpegEncodeKernels& plain, const JpegEncodeKernels& variant) {
  for (int round = 0; round < 3000; ++round) {
    // A third of the rounds use under 40 pixels, including empty rows, where tail handling decides
    // the result. The rest go up to 299 pixels.
    std::vector<std::uint8_t> bgr(3 * (random() % 3 == 0 ? random() % 40 : random() % 300));
    for (auto& byte : bgr) byte = sample(random);
    ASSERT_TRUE(convert(variant, bgr) == convert(plain, bgr)) << bgr.size() / 3 << " pixels";
  }
}

// A row of every red level for each blue and green.
void compareEveryColour(std::mt19937&, const JpegEncodeKernels& plain, const JpegEncodeKernels& variant) {
  // Its 256 by 256 rows of 256 pixels cover all 2^24 colours, each exactly once.
  std::vector<std::uint8_t> bgr(3 * 256);
  for (int blue = 0; blue < 256; ++blue) {
    for (int green = 0; green < 256; ++green) {
      for (int red = 0; red < 256; ++red) {
        bgr[3 * red] = static_cast<std::uint8_t>(blue);
        bgr[3 * red + 1] = static_cast<std::uint8_t>(green);
        bgr[3 * red + 2] = static_cast<std::uint8_t>(red);
      }
      ASSERT_TRUE(convert(variant, bgr) == convert(plain, bgr)) << "blue " << blue << ", green " << green;
    }
  }
}

void compareDownsampling(std::mt19937& random, const JpegEncodeKernels& plain, const JpegEncodeKernels& variant) {
  for (int round = 0; round < 3000; ++round) {
    // Width is the output count and is at least 1; each output averages a 2 by 2 block, so each
    // input row holds 2 * width bytes.
    const std::size_t width = 1 + (random() % 3 == 0 ? random() % 40 : random() % 300);
    std::vector<std::uint8_t> top(2 * width), bottom(2 * width);
    for (auto& byte : top) byte = sample(random);
    for (auto& byte : bottom) byte = sample(random);
    auto halve = [&](const JpegEncodeKernels& kernels) {
      std::vector<std::uint8_t> out(width + kGuardBytes, 0x5A);
      kernels.downsample2x2(top.data(), bottom.data(), out.data(), static_cast<std::uint32_t>(width));
      return out;
    };
    ASSERT_EQ(halve(variant), halve(plain)) << width << " outputs";
  }
}

}  // namespace

// Registers the five comparisons under their names for the JPEG encode family. Each
// compareWithPlain returns the registry, so the calls chain.
void addJpegEncodeChecks(testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("JpegForwardDct", jpegEncodeKernelVariants(), compareForwardDct)
      .compareWithPlain("JpegForwardDctExtremes", jpegEncodeKernelVariants(), compareExtremeBlocks)
      .compareWithPlain("JpegColourToYcc", jpegEncodeKernelVariants(), compareColourRows)
      .compareWithPlain("JpegEveryColourToYcc", jpegEncodeKernelVariants(), compareEveryColour)
      .compareWithPlain("JpegDownsampling", jpegEncodeKernelVariants(), compareDownsampling);
}

}  // namespace zet::still
