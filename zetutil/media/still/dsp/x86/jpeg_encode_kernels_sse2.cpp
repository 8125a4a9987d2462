// The forward DCT works on 16-bit lanes throughout: byte samples bound
// every sum of the plain routine to 16 bits, and each pair of products it
// adds is one 16-bit multiply-add, its constants folded together (a sum of
// products is the same integer however it is grouped). The colour
// conversion gathers eight pixels' channels into 16-bit lanes and forms
// its sums the same way; the 2 x 2 means add neighbouring bytes in 16-bit
// lanes.
#include <emmintrin.h>

#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"
#include "zetutil/media/still/dsp/x86/word_transpose_sse2.h"

namespace zet::still {
namespace {

// Two 16-bit factors for _mm_madd_epi16: `first` times a pair's first
// value plus `second` times its second.
__m128i factors(int first, int second) {
  return _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(second) << 16 | static_cast<std::uint16_t>(first)));
}

// The sums of products of a pair of rows of 16-bit values, as two vectors
// of four 32-bit sums (lanes 0-3, then 4-7).
struct WideSums {
  __m128i low, high;
};

WideSums multiplyAdd(__m128i first, __m128i second, __m128i pairFactors) {
  return {_mm_madd_epi16(_mm_unpacklo_epi16(first, second), pairFactors),
          _mm_madd_epi16(_mm_unpackhi_epi16(first, second), pairFactors)};
}

WideSums add(WideSums a, WideSums b) { return {_mm_add_epi32(a.low, b.low), _mm_add_epi32(a.high, b.high)}; }

// (sums + 2^(bits-1)) >> bits back in 16-bit lanes.
template <int kBits>
__m128i roundShift(WideSums sums) {
  const __m128i half = _mm_set1_epi32(1 << (kBits - 1));
  return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(sums.low, half), kBits),
                         _mm_srai_epi32(_mm_add_epi32(sums.high, half), kBits));
}

// --- Forward DCT --------------------------------------------------------------

constexpr int kConstBits = 13;
constexpr int kPassBits = 2;
constexpr int dctFixed(double value) { return static_cast<int>(value * (1 << kConstBits) + 0.5); }
constexpr int k0298 = dctFixed(0.298631336), k0390 = dctFixed(0.390180644), k0541 = dctFixed(0.541196100);
constexpr int k0765 = dctFixed(0.765366865), k0899 = dctFixed(0.899976223), k1175 = dctFixed(1.175875602);
constexpr int k1501 = dctFixed(1.501321110), k1847 = dctFixed(1.847759065), k1961 = dctFixed(1.961570560);
constexpr int k2053 = dctFixed(2.053119869), k2562 = dctFixed(2.562915447), k3072 = dctFixed(3.072711026);

// One pass of the plain routine's 8-point transform, lane by lane, from
// x[0..7] into the same registers. The even outputs without products are
// scaled by `dcScale` (first pass, 2^2) or rounded down by 2 bits (second);
// the rest are rounded down by `kProductShift` bits.
template <int kProductShift, bool kFirstPass>
void transform8(__m128i (&x)[8]) {
  const __m128i sum07 = _mm_add_epi16(x[0], x[7]), diff07 = _mm_sub_epi16(x[0], x[7]);
  const __m128i sum16 = _mm_add_epi16(x[1], x[6]), diff16 = _mm_sub_epi16(x[1], x[6]);
  const __m128i sum25 = _mm_add_epi16(x[2], x[5]), diff25 = _mm_sub_epi16(x[2], x[5]);
  const __m128i sum34 = _mm_add_epi16(x[3], x[4]), diff34 = _mm_sub_epi16(x[3], x[4]);

  // Even part: (even2 + even3) k0541 + even3 k0765 and (even2 + even3) k0541 - even2 k1847.
  const __m128i even0 = _mm_add_epi16(sum07, sum34), even3 = _mm_sub_epi16(sum07, sum34);
  const __m128i even1 = _mm_add_epi16(sum16, sum25), even2 = _mm_sub_epi16(sum16, sum25);
  if constexpr (kFirstPass) {
    x[0] = _mm_slli_epi16(_mm_add_epi16(even0, even1), kPassBits);
    x[4] = _mm_slli_epi16(_mm_sub_epi16(even0, even1), kPassBits);
  } else {
    const __m128i half = _mm_set1_epi16(1 << (kPassBits - 1));
    x[0] = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(even0, even1), half), kPassBits);
    x[4] = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(even0, even1), half), kPassBits);
  }
  x[2] = roundShift<kProductShift>(multiplyAdd(even2, even3, factors(k0541, k0541 + k0765)));
  x[6] = roundShift<kProductShift>(multiplyAdd(even2, even3, factors(k0541 - k1847, k0541)));

  // Odd part: with z3 = diff34 + diff16 and z4 = diff25 + diff07,
  // p3 = (z3 + z4) k1175 - z3 k1961 and p4 = (z3 + z4) k1175 - z4 k0390.
  const __m128i z3 = _mm_add_epi16(diff34, diff16), z4 = _mm_add_epi16(diff25, diff07);
  const WideSums p3 = multiplyAdd(z3, z4, factors(k1175 - k1961, k1175));
  const WideSums p4 = multiplyAdd(z3, z4, factors(k1175, k1175 - k0390));
  // p1 = -(diff34 + diff07) k0899 and p2 = -(diff25 + diff16) k2562 join
  // each output's own product.
  x[7] = roundShift<kProductShift>(add(multiplyAdd(diff34, diff07, factors(k0298 - k0899, -k0899)), p3));
  x[5] = roundShift<kProductShift>(add(multiplyAdd(diff25, diff16, factors(k2053 - k2562, -k2562)), p4));
  x[3] = roundShift<kProductShift>(add(multiplyAdd(diff16, diff25, factors(k3072 - k2562, -k2562)), p3));
  x[1] = roundShift<kProductShift>(add(multiplyAdd(diff07, diff34, factors(k1501 - k0899, -k0899)), p4));
}

// Rows are transformed first, so the block is turned to put each row's
// samples in one lane of eight registers, then turned back for the columns;
// the second pass's outputs are the coefficients in natural order.
void forwardDct(const std::uint8_t* samples, std::size_t stride, std::int16_t* coefficients) {
  __m128i x[8];
  const __m128i zero = _mm_setzero_si128(), levelShift = _mm_set1_epi16(128);
  for (int row = 0; row < 8; ++row) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + static_cast<std::size_t>(row) * stride));
    x[row] = _mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), levelShift);
  }
  sse2::transpose8x8Words(x);
  transform8<kConstBits - kPassBits, true>(x);
  sse2::transpose8x8Words(x);
  transform8<kConstBits + kPassBits, false>(x);
  for (int row = 0; row < 8; ++row) _mm_storeu_si128(reinterpret_cast<__m128i*>(coefficients + 8 * row), x[row]);
}

// --- Colour conversion ------------------------------------------------------

// JFIF's weights in 16-bit fixed point as the plain routine rounds them. The
// green weight of Y is past a 16-bit factor: 38470 G = 2^16 G − 27066 G.
// The weights of 1/2 and Y's rounding half come in as 16384 twice.
constexpr int kColourBits = 16;
constexpr int colourFixed(double value) { return static_cast<int>(value * (1 << kColourBits) + 0.5); }
constexpr int kYRed = colourFixed(0.29900), kYGreen = colourFixed(0.58700), kYBlue = colourFixed(0.11400);
constexpr int kCbRed = colourFixed(0.16874), kCbGreen = colourFixed(0.33126);
constexpr int kCrGreen = colourFixed(0.41869), kCrBlue = colourFixed(0.08131);
constexpr int kHalf = colourFixed(0.5);
static_assert(kYGreen > 32767 && kYGreen - 65536 >= -32768 && kHalf == 2 * 16384);

// The channel at `offset` of eight B, G, R pixels, in 16-bit lanes.
__m128i channel(const std::uint8_t* bgr, int offset) {
  const std::uint8_t* c = bgr + offset;
  return _mm_setr_epi16(c[0], c[3], c[6], c[9], c[12], c[15], c[18], c[21]);
}

void storeBytes(std::uint8_t* out, __m128i words) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Eight pixels a step; the plain routine converts the last few.
void bgrToYcc(const std::uint8_t* bgr, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr, std::uint32_t width) {
  const __m128i two = _mm_set1_epi16(2);
  const __m128i centre = _mm_set1_epi16(128);
  // Chroma rounds by one short of a half, as the plain routine does.
  const __m128i chromaRounding = _mm_set1_epi32(kHalf - 1);
  auto shifted = [](WideSums sums) {
    return _mm_packs_epi32(_mm_srai_epi32(sums.low, kColourBits), _mm_srai_epi32(sums.high, kColourBits));
  };
  std::uint32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    const std::uint8_t* pixels = bgr + 3 * std::size_t{x};
    const __m128i blue = channel(pixels, 0), green = channel(pixels, 1), red = channel(pixels, 2);
    const WideSums luma = add(multiplyAdd(red, green, factors(kYRed, kYGreen - 65536)),
                              multiplyAdd(blue, two, factors(kYBlue, kHalf / 2)));
    const WideSums blueDifference = add(multiplyAdd(blue, red, factors(kHalf / 2, -kCbRed)),
                                        multiplyAdd(blue, green, factors(kHalf / 2, -kCbGreen)));
    const WideSums redDifference = add(multiplyAdd(red, green, factors(kHalf / 2, -kCrGreen)),
                                       multiplyAdd(red, blue, factors(kHalf / 2, -kCrBlue)));
    storeBytes(y + x, _mm_add_epi16(shifted(luma), green));
    storeBytes(cb + x, _mm_add_epi16(shifted(add(blueDifference, {chromaRounding, chromaRounding})), centre));
    storeBytes(cr + x, _mm_add_epi16(shifted(add(redDifference, {chromaRounding, chromaRounding})), centre));
  }
  plainJpegEncodeKernels().bgrToYcc(bgr + 3 * std::size_t{x}, y + x, cb + x, cr + x, width - x);
}

// Eight outputs from 16 bytes of each row; the ties' rounding alternates
// with the output's column, as in the plain routine.
void downsample2x2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out, std::uint32_t outWidth) {
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  const __m128i bias = _mm_set1_epi32(2 << 16 | 1);
  std::uint32_t i = 0;
  for (; i + 8 <= outWidth; i += 8) {
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * std::size_t{i}));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * std::size_t{i}));
    const __m128i sums = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(upper, lowBytes), _mm_srli_epi16(upper, 8)),
                                       _mm_add_epi16(_mm_and_si128(lower, lowBytes), _mm_srli_epi16(lower, 8)));
    storeBytes(out + i, _mm_srli_epi16(_mm_add_epi16(sums, bias), 2));
  }
  // The plain routine's bias follows the output's column, which stays even here.
  plainJpegEncodeKernels().downsample2x2(top + 2 * std::size_t{i}, bottom + 2 * std::size_t{i}, out + i, outWidth - i);
}

}  // namespace

const JpegEncodeKernels& sse2JpegEncodeKernels() {
  static constexpr JpegEncodeKernels kernels = {bgrToYcc, downsample2x2, forwardDct};
  return kernels;
}

}  // namespace zet::still
