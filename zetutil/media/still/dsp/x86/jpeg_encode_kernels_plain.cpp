#include <cmath>

#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"

namespace zet::still {

namespace {

// --- Colour conversion ------------------------------------------------------

constexpr int kColourBits = 16;
constexpr std::int32_t colourFixed(double value) {
  return static_cast<std::int32_t>(value * (1 << kColourBits) + 0.5);
}
// Y sums its weights to exactly 1 and each chroma row to exactly 0 in
// fixed point, so grey pixels keep their level and chroma 128.
constexpr std::int32_t kYRed = colourFixed(0.29900), kYGreen = colourFixed(0.58700), kYBlue = colourFixed(0.11400);
constexpr std::int32_t kCbRed = colourFixed(0.16874), kCbGreen = colourFixed(0.33126);
constexpr std::int32_t kCrGreen = colourFixed(0.41869), kCrBlue = colourFixed(0.08131);
constexpr std::int32_t kHalf = colourFixed(0.5);
static_assert(kYRed + kYGreen + kYBlue == 1 << kColourBits);
static_assert(kCbRed + kCbGreen == kHalf && kCrGreen + kCrBlue == kHalf);
// Chroma is centred on 128; the rounding term is one short of a half so
// that pure blue or red gives 255, never 256.
constexpr std::int32_t kChromaOffset = (128 << kColourBits) + kHalf - 1;

void bgrToYccPlain(const std::uint8_t* bgr, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr,
                   std::uint32_t width) {
  for (std::uint32_t x = 0; x < width; ++x, bgr += 3) {
    const std::int32_t blue = bgr[0], green = bgr[1], red = bgr[2];
    y[x] = static_cast<std::uint8_t>((kYRed * red + kYGreen * green + kYBlue * blue + kHalf) >> kColourBits);
    cb[x] = static_cast<std::uint8_t>((kHalf * blue - kCbRed * red - kCbGreen * green + kChromaOffset) >> kColourBits);
    cr[x] = static_cast<std::uint8_t>((kHalf * red - kCrGreen * green - kCrBlue * blue + kChromaOffset) >> kColourBits);
  }
}

void downsample2x2Plain(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out,
                        std::uint32_t outWidth) {
  for (std::uint32_t i = 0; i < outWidth; ++i) {
    const std::uint32_t bias = 1 + (i & 1);
    out[i] = static_cast<std::uint8_t>((top[2 * i] + top[2 * i + 1] + bottom[2 * i] + bottom[2 * i + 1] + bias) >> 2);
  }
}

// --- Forward DCT ------------------------------------------------------------
//
// The Loeffler-Ligtenberg-Moschytz factorisation with 12 multiplications
// per 8 points, in two passes of 13-bit fixed point. The first pass keeps
// two extra fraction bits in its outputs for the second; the second
// removes them, leaving 8 times the orthonormal coefficients.

constexpr int kConstBits = 13;
constexpr int kPassBits = 2;
constexpr std::int32_t dctFixed(double value) { return static_cast<std::int32_t>(value * (1 << kConstBits) + 0.5); }

// Products of sqrt(2) and sums of the cosines c(k) = cos(k pi / 16) that
// the rotations of the even and odd parts reduce to.
constexpr std::int32_t k0298 = dctFixed(0.298631336);  // sqrt2 (-c1 + c3 + c5 - c7)
constexpr std::int32_t k0390 = dctFixed(0.390180644);  // sqrt2 (c3 - c5)
constexpr std::int32_t k0541 = dctFixed(0.541196100);  // sqrt2 c6
constexpr std::int32_t k0765 = dctFixed(0.765366865);  // sqrt2 (c2 - c6)
constexpr std::int32_t k0899 = dctFixed(0.899976223);  // sqrt2 (c3 - c7)
constexpr std::int32_t k1175 = dctFixed(1.175875602);  // sqrt2 c3
constexpr std::int32_t k1501 = dctFixed(1.501321110);  // sqrt2 (c1 + c3 - c5 - c7)
constexpr std::int32_t k1847 = dctFixed(1.847759065);  // sqrt2 (c2 + c6)
constexpr std::int32_t k1961 = dctFixed(1.961570560);  // sqrt2 (c3 + c5)
constexpr std::int32_t k2053 = dctFixed(2.053119869);  // sqrt2 (c1 + c3 - c5 + c7)
constexpr std::int32_t k2562 = dctFixed(2.562915447);  // sqrt2 (c1 + c3)
constexpr std::int32_t k3072 = dctFixed(3.072711026);  // sqrt2 (c1 + c3 + c5 - c7)

constexpr std::int32_t roundShift(std::int32_t value, int bits) { return (value + (1 << (bits - 1))) >> bits; }

// One 8-point transform of in[0], in[step], ... into out[0], out[step], ...
// `dcShift` > 0 scales the products-free outputs up (first pass), < 0
// rounds them down (second pass); `productShift` rounds the rest.
template <typename In>
void transform8(const In* in, std::ptrdiff_t inStep, std::int32_t* out, std::ptrdiff_t outStep, std::int32_t bias,
                int dcShift, int productShift) {
  const auto at = [&](int n) { return static_cast<std::int32_t>(in[n * inStep]) - bias; };
  const std::int32_t sum07 = at(0) + at(7), diff07 = at(0) - at(7);
  const std::int32_t sum16 = at(1) + at(6), diff16 = at(1) - at(6);
  const std::int32_t sum25 = at(2) + at(5), diff25 = at(2) - at(5);
  const std::int32_t sum34 = at(3) + at(4), diff34 = at(3) - at(4);

  // Even part.
  const std::int32_t even0 = sum07 + sum34, even3 = sum07 - sum34;
  const std::int32_t even1 = sum16 + sum25, even2 = sum16 - sum25;
  const auto scaleDc = [&](std::int32_t v) { return dcShift >= 0 ? v * (1 << dcShift) : roundShift(v, -dcShift); };
  out[0] = scaleDc(even0 + even1);
  out[4 * outStep] = scaleDc(even0 - even1);
  const std::int32_t rotated = (even2 + even3) * k0541;
  out[2 * outStep] = roundShift(rotated + even3 * k0765, productShift);
  out[6 * outStep] = roundShift(rotated - even2 * k1847, productShift);

  // Odd part.
  const std::int32_t z1 = diff34 + diff07, z2 = diff25 + diff16;
  const std::int32_t z3 = diff34 + diff16, z4 = diff25 + diff07;
  const std::int32_t z5 = (z3 + z4) * k1175;
  const std::int32_t p1 = -z1 * k0899, p2 = -z2 * k2562;
  const std::int32_t p3 = z5 - z3 * k1961, p4 = z5 - z4 * k0390;
  out[7 * outStep] = roundShift(diff34 * k0298 + p1 + p3, productShift);
  out[5 * outStep] = roundShift(diff25 * k2053 + p2 + p4, productShift);
  out[3 * outStep] = roundShift(diff16 * k3072 + p2 + p3, productShift);
  out[1 * outStep] = roundShift(diff07 * k1501 + p1 + p4, productShift);
}

void forwardDctPlain(const std::uint8_t* samples, std::size_t stride, std::int16_t* coefficients) {
  std::int32_t rows[64];
  for (int y = 0; y < 8; ++y) {
    transform8(samples + y * stride, 1, rows + 8 * y, 1, 128, kPassBits, kConstBits - kPassBits);
  }
  std::int32_t columns[64];
  for (int x = 0; x < 8; ++x) {
    transform8(rows + x, 8, columns + x, 8, 0, -kPassBits, kConstBits + kPassBits);
  }
  for (int i = 0; i < 64; ++i) coefficients[i] = static_cast<std::int16_t>(columns[i]);
}

}  // namespace

const JpegEncodeKernels& plainJpegEncodeKernels() {
  static const JpegEncodeKernels kernels = {bgrToYccPlain, downsample2x2Plain, forwardDctPlain};
  return kernels;
}

}  // namespace zet::still
