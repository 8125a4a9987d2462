#include <algorithm>

#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"

namespace zet::still {
namespace {

// Two's-complement 32-bit arithmetic that wraps as vector lanes do; the
// descaling shifts read it back as signed.
using Lane = std::uint32_t;

constexpr int kConstantBits = 13;
constexpr int kPass1Bits = 2;  // extra precision kept between the passes
constexpr Lane kFix0298631336 = 2446;
constexpr Lane kFix0390180644 = 3196;
constexpr Lane kFix0541196100 = 4433;
constexpr Lane kFix0765366865 = 6270;
constexpr Lane kFix0899976223 = 7373;
constexpr Lane kFix1175875602 = 9633;
constexpr Lane kFix1501321110 = 12299;
constexpr Lane kFix1847759065 = 15137;
constexpr Lane kFix1961570560 = 16069;
constexpr Lane kFix2053119869 = 16819;
constexpr Lane kFix2562915447 = 20995;
constexpr Lane kFix3072711026 = 25172;

// One 8-point inverse DCT, outputs scaled by 2^13 · sqrt(8).
void inverseDct8(const Lane (&x)[8], Lane (&y)[8]) {
  // Even part: the rotation of inputs 2 and 6, then the butterflies with 0 and 4.
  const Lane rotation = (x[2] + x[6]) * kFix0541196100;
  const Lane even2 = rotation - x[6] * kFix1847759065;
  const Lane even3 = rotation + x[2] * kFix0765366865;
  const Lane even0 = (x[0] + x[4]) << kConstantBits;
  const Lane even1 = (x[0] - x[4]) << kConstantBits;
  const Lane sum10 = even0 + even3;
  const Lane sum13 = even0 - even3;
  const Lane sum11 = even1 + even2;
  const Lane sum12 = even1 - even2;

  // Odd part: inputs 7, 5, 3, 1.
  Lane odd0 = x[7];
  Lane odd1 = x[5];
  Lane odd2 = x[3];
  Lane odd3 = x[1];
  Lane z1 = odd0 + odd3;
  Lane z2 = odd1 + odd2;
  Lane z3 = odd0 + odd2;
  Lane z4 = odd1 + odd3;
  const Lane z5 = (z3 + z4) * kFix1175875602;
  odd0 *= kFix0298631336;
  odd1 *= kFix2053119869;
  odd2 *= kFix3072711026;
  odd3 *= kFix1501321110;
  z1 = 0u - z1 * kFix0899976223;
  z2 = 0u - z2 * kFix2562915447;
  z3 = 0u - z3 * kFix1961570560 + z5;
  z4 = 0u - z4 * kFix0390180644 + z5;
  odd0 += z1 + z3;
  odd1 += z2 + z4;
  odd2 += z2 + z3;
  odd3 += z1 + z4;

  y[0] = sum10 + odd3;
  y[7] = sum10 - odd3;
  y[1] = sum11 + odd2;
  y[6] = sum11 - odd2;
  y[2] = sum12 + odd1;
  y[5] = sum12 - odd1;
  y[3] = sum13 + odd0;
  y[4] = sum13 - odd0;
}

std::int32_t descale(Lane value, int bits) {
  return static_cast<std::int32_t>(value + (Lane{1} << (bits - 1))) >> bits;
}

std::uint8_t sampleOf(Lane value) {
  // Pass 2 removes the constants' bits, the kept bits and the factor 8 of
  // the two sqrt(8) scalings.
  const std::int32_t level = descale(value, kConstantBits + kPass1Bits + 3) + 128;
  return static_cast<std::uint8_t>(std::clamp(level, 0, 255));
}

void inverseDct(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* samples,
                std::size_t stride) {
  std::int32_t workspace[64];
  // Pass 1: columns. A column of zero AC terms (most of them) is its DC term
  // all the way down.
  for (int column = 0; column < 8; ++column) {
    Lane x[8];
    bool acZero = true;
    for (int k = 0; k < 8; ++k) {
      const int at = k * 8 + column;
      x[k] = static_cast<Lane>(std::int32_t{coefficients[at]} * std::int32_t{quant[at]});
      if (k > 0 && coefficients[at] != 0) acZero = false;
    }
    if (acZero) {
      const std::int32_t level = descale(x[0] << kConstantBits, kConstantBits - kPass1Bits);
      for (int k = 0; k < 8; ++k) workspace[k * 8 + column] = level;
      continue;
    }
    Lane y[8];
    inverseDct8(x, y);
    for (int k = 0; k < 8; ++k) workspace[k * 8 + column] = descale(y[k], kConstantBits - kPass1Bits);
  }
  // Pass 2: rows.
  for (int row = 0; row < 8; ++row) {
    const std::int32_t* in = workspace + row * 8;
    std::uint8_t* out = samples + static_cast<std::size_t>(row) * stride;
    if (std::all_of(in + 1, in + 8, [](std::int32_t v) { return v == 0; })) {
      std::fill(out, out + 8, sampleOf(static_cast<Lane>(in[0]) << kConstantBits));
      continue;
    }
    Lane x[8];
    for (int k = 0; k < 8; ++k) x[k] = static_cast<Lane>(in[k]);
    Lane y[8];
    inverseDct8(x, y);
    for (int k = 0; k < 8; ++k) out[k] = sampleOf(y[k]);
  }
}

// JFIF's conversion in 16-bit fixed point: 1.402, 0.34414, 0.71414 and
// 1.772 rounded to multiples of 2^-16, each product rounded as its own term.
constexpr int kColourBits = 16;
constexpr std::int32_t kHalf = 1 << (kColourBits - 1);
constexpr std::int32_t kCrToRed = 91881;
constexpr std::int32_t kCbToGreen = 22554;
constexpr std::int32_t kCrToGreen = 46802;
constexpr std::int32_t kCbToBlue = 116130;

std::uint8_t clampSample(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

void ycbcrToBgr(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* bgr,
                std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t y = luma[i];
    const std::int32_t blueDifference = cb[i] - 128;
    const std::int32_t redDifference = cr[i] - 128;
    bgr[0] = clampSample(y + ((kCbToBlue * blueDifference + kHalf) >> kColourBits));
    bgr[1] = clampSample(y + ((kHalf - kCbToGreen * blueDifference - kCrToGreen * redDifference) >> kColourBits));
    bgr[2] = clampSample(y + ((kCrToRed * redDifference + kHalf) >> kColourBits));
    bgr += 3;
  }
}

// The rounding alternates between the two outputs of each input (+1 and +2
// in quarters, +8 and +7 in sixteenths) so that it does not drift one way.
void upsampleH2V1(const std::uint8_t* input, std::size_t count, std::uint8_t* output) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t here = input[i] * 3;
    const std::int32_t before = input[i == 0 ? 0 : i - 1];
    const std::int32_t after = input[i + 1 == count ? i : i + 1];
    output[2 * i] = static_cast<std::uint8_t>((here + before + 1) >> 2);
    output[2 * i + 1] = static_cast<std::uint8_t>((here + after + 2) >> 2);
  }
}

void upsampleH2V2(const std::uint8_t* nearer, const std::uint8_t* farther, std::size_t count, std::uint8_t* output) {
  const auto columnSum = [&](std::size_t i) { return nearer[i] * 3 + farther[i]; };
  std::int32_t before = columnSum(0);
  std::int32_t here = before;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t after = i + 1 == count ? here : columnSum(i + 1);
    output[2 * i] = static_cast<std::uint8_t>((here * 3 + before + 8) >> 4);
    output[2 * i + 1] = static_cast<std::uint8_t>((here * 3 + after + 7) >> 4);
    before = here;
    here = after;
  }
}

}  // namespace

const JpegDecodeKernels& plainJpegDecodeKernels() {
  static constexpr JpegDecodeKernels kernels = {inverseDct, ycbcrToBgr, upsampleH2V1, upsampleH2V2};
  return kernels;
}

}  // namespace zet::still
