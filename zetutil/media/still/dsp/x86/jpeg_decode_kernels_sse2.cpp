// The inverse DCT runs both passes on four columns (then four rows) at a
// time in 32-bit lanes, multiplying through 16-bit halves since SSE2 has no
// 32-bit low multiply. Colour conversion and upsampling work in 16-bit
// lanes; the few outputs at a row's ends, where a neighbour repeats, take
// the plain formulas.
#include <emmintrin.h>

#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"
#include "zetutil/media/still/dsp/x86/jpeg_inverse_dct_lanes.h"
#include "zetutil/media/still/dsp/x86/word_transpose_sse2.h"
#include "zetutil/movra/dsp/x86/matrix_sse2.h"

namespace zet::still {
namespace {

using namespace jpeg_idct;

struct Sse2Lanes {
  static __m128i add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  static __m128i sub(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
  static __m128i shiftLeft13(__m128i a) { return _mm_slli_epi32(a, kConstantBits); }
  // a × k modulo 2^32 from the 16-bit halves of a: the low half's full
  // product plus the high half's low product, shifted up.
  template <std::uint32_t kFactor>
  static __m128i times(__m128i a) {
    static_assert(kFactor < 0x10000);
    const __m128i factor = _mm_set1_epi16(static_cast<short>(kFactor));
    return _mm_add_epi32(_mm_mullo_epi16(a, factor), _mm_slli_epi32(_mm_mulhi_epu16(a, factor), 16));
  }
};

// (value + half) >> bits, rounding as the plain routine's descaling.
template <int kBits>
__m128i descale(__m128i value) {
  return _mm_srai_epi32(_mm_add_epi32(value, _mm_set1_epi32(1 << (kBits - 1))), kBits);
}

// The four 32-bit lanes of each half run one 8-point transform each.
void transformHalves(sse2::Matrix& m) {
  inverseDct8<Sse2Lanes>(m.left, m.left);
  inverseDct8<Sse2Lanes>(m.right, m.right);
}

// The plain routine's short cuts for columns and rows of zero AC terms give
// what the full transform gives, so every column and row takes the full one.
void inverseDct(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* samples,
                std::size_t stride) {
  sse2::Matrix m;
  for (int k = 0; k < 8; ++k) {
    // Signed coefficient times unsigned step: the unsigned high half less
    // the step where the coefficient is negative.
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * k));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * k));
    const __m128i low = _mm_mullo_epi16(c, q);
    const __m128i high = _mm_sub_epi16(_mm_mulhi_epu16(c, q), _mm_and_si128(_mm_srai_epi16(c, 15), q));
    m.left[k] = _mm_unpacklo_epi16(low, high);
    m.right[k] = _mm_unpackhi_epi16(low, high);
  }
  // Pass 1: the columns, as rows of lanes.
  transformHalves(m);
  for (int k = 0; k < 8; ++k) {
    m.left[k] = descale<kConstantBits - kPass1Bits>(m.left[k]);
    m.right[k] = descale<kConstantBits - kPass1Bits>(m.right[k]);
  }
  // Pass 2: the rows, four in each half's lanes.
  sse2::transpose(m);
  transformHalves(m);
  // Pass 2 removes the constants' bits, the kept bits and the factor 8 of
  // the two sqrt(8) scalings; the levels fit 16 bits before the clamp.
  __m128i columns[8];
  const __m128i levelShift = _mm_set1_epi16(128);
  for (int k = 0; k < 8; ++k) {
    constexpr int kBits = kConstantBits + kPass1Bits + 3;
    columns[k] = _mm_add_epi16(_mm_packs_epi32(descale<kBits>(m.left[k]), descale<kBits>(m.right[k])), levelShift);
  }
  sse2::transpose8x8Words(columns);
  for (int row = 0; row < 8; ++row) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + static_cast<std::size_t>(row) * stride),
                     _mm_packus_epi16(columns[row], columns[row]));
  }
}

__m128i loadBytesAsWords(const std::uint8_t* at) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), _mm_setzero_si128());
}

// JFIF's 16-bit fixed-point terms as the plain routine rounds them, each
// factor above 2^15 split into a whole multiple of 2^16 and a remainder
// that a 16-bit multiply-add takes: 116130 = 2·2^16 − 14942,
// 91881 = 2^16 + 26345 and 46802 = 2^16 − 18734. The 32768 of rounding
// comes in as 2 × 16384.
struct ColourTerms {
  __m128i blue, green, red;
};

ColourTerms colourTerms(__m128i blueDifference, __m128i redDifference) {
  const __m128i two = _mm_set1_epi16(2);
  const __m128i blueFactors = _mm_set1_epi32(static_cast<int>((16384u << 16) | static_cast<std::uint16_t>(-14942)));
  const __m128i redFactors = _mm_set1_epi32((16384 << 16) | 26345);
  const __m128i greenFactors = _mm_set1_epi32(static_cast<int>((18734u << 16) | static_cast<std::uint16_t>(-22554)));
  const __m128i half = _mm_set1_epi32(32768);
  auto highWords = [](__m128i low, __m128i high) {
    return _mm_packs_epi32(_mm_srai_epi32(low, 16), _mm_srai_epi32(high, 16));
  };
  const __m128i blueLow = _mm_madd_epi16(_mm_unpacklo_epi16(blueDifference, two), blueFactors);
  const __m128i blueHigh = _mm_madd_epi16(_mm_unpackhi_epi16(blueDifference, two), blueFactors);
  const __m128i redLow = _mm_madd_epi16(_mm_unpacklo_epi16(redDifference, two), redFactors);
  const __m128i redHigh = _mm_madd_epi16(_mm_unpackhi_epi16(redDifference, two), redFactors);
  const __m128i greenLow =
      _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(blueDifference, redDifference), greenFactors), half);
  const __m128i greenHigh =
      _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(blueDifference, redDifference), greenFactors), half);
  return {_mm_add_epi16(_mm_add_epi16(blueDifference, blueDifference), highWords(blueLow, blueHigh)),
          _mm_sub_epi16(highWords(greenLow, greenHigh), redDifference),
          _mm_add_epi16(redDifference, highWords(redLow, redHigh))};
}

// Four B, G, R, 0 pixels to their 12 bytes, then 4 bytes of zeros.
__m128i packTriples(__m128i pixels) {
  const __m128i lane0 = _mm_set_epi32(0, 0, 0, -1);
  const __m128i lane1 = _mm_set_epi32(0, 0, -1, 0);
  const __m128i lane2 = _mm_set_epi32(0, -1, 0, 0);
  const __m128i lane3 = _mm_set_epi32(-1, 0, 0, 0);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(pixels, lane0), _mm_srli_si128(_mm_and_si128(pixels, lane1), 1)),
                      _mm_or_si128(_mm_srli_si128(_mm_and_si128(pixels, lane2), 2),
                                   _mm_srli_si128(_mm_and_si128(pixels, lane3), 3)));
}

struct ColourWords {
  __m128i blue, green, red;
};

// Eight pixels' channels in 16-bit lanes, before the clamp.
ColourWords colourWords(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr) {
  const __m128i centre = _mm_set1_epi16(128);
  const __m128i y = loadBytesAsWords(luma);
  const ColourTerms terms =
      colourTerms(_mm_sub_epi16(loadBytesAsWords(cb), centre), _mm_sub_epi16(loadBytesAsWords(cr), centre));
  return {_mm_add_epi16(y, terms.blue), _mm_add_epi16(y, terms.green), _mm_add_epi16(y, terms.red)};
}

// 16 pixels a step, each group of four stored as 16 bytes whose last 4 the
// next store covers; the loop stops while 2 pixels remain for the last
// group's spill, and the plain routine converts the rest.
void ycbcrToBgr(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* bgr,
                std::size_t count) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + 18 <= count; i += 16) {
    const ColourWords first = colourWords(luma + i, cb + i, cr + i);
    const ColourWords second = colourWords(luma + i + 8, cb + i + 8, cr + i + 8);
    const __m128i bytes[3] = {_mm_packus_epi16(first.blue, second.blue), _mm_packus_epi16(first.green, second.green),
                              _mm_packus_epi16(first.red, second.red)};
    const __m128i blueGreenLow = _mm_unpacklo_epi8(bytes[0], bytes[1]);
    const __m128i blueGreenHigh = _mm_unpackhi_epi8(bytes[0], bytes[1]);
    const __m128i redLow = _mm_unpacklo_epi8(bytes[2], zero);
    const __m128i redHigh = _mm_unpackhi_epi8(bytes[2], zero);
    const __m128i groups[4] = {_mm_unpacklo_epi16(blueGreenLow, redLow), _mm_unpackhi_epi16(blueGreenLow, redLow),
                               _mm_unpacklo_epi16(blueGreenHigh, redHigh), _mm_unpackhi_epi16(blueGreenHigh, redHigh)};
    for (int group = 0; group < 4; ++group) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 3 * i + 12 * static_cast<std::size_t>(group)),
                       packTriples(groups[group]));
    }
  }
  plainJpegDecodeKernels().ycbcrToBgr(luma + i, cb + i, cr + i, bgr + 3 * i, count - i);
}

__m128i interleaveBytes(__m128i evenWords, __m128i oddWords) {
  const __m128i even = _mm_packus_epi16(evenWords, evenWords);
  const __m128i odd = _mm_packus_epi16(oddWords, oddWords);
  return _mm_unpacklo_epi8(even, odd);
}

// Inputs 1 .. count - 2 eight at a time; the ends, whose neighbours repeat,
// take the plain formulas.
void upsampleH2V1(const std::uint8_t* input, std::size_t count, std::uint8_t* output) {
  auto outputsOf = [&](std::size_t i) {
    const int here = input[i] * 3;
    output[2 * i] = static_cast<std::uint8_t>((here + input[i == 0 ? 0 : i - 1] + 1) >> 2);
    output[2 * i + 1] = static_cast<std::uint8_t>((here + input[i + 1 == count ? i : i + 1] + 2) >> 2);
  };
  outputsOf(0);
  std::size_t i = 1;
  const __m128i one = _mm_set1_epi16(1), two = _mm_set1_epi16(2);
  for (; i + 9 <= count; i += 8) {
    const __m128i here = loadBytesAsWords(input + i);
    const __m128i tripled = _mm_add_epi16(_mm_add_epi16(here, here), here);
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(tripled, loadBytesAsWords(input + i - 1)), one), 2);
    const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(tripled, loadBytesAsWords(input + i + 1)), two), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + 2 * i), interleaveBytes(even, odd));
  }
  for (; i < count; ++i) outputsOf(i);
}

void upsampleH2V2(const std::uint8_t* nearer, const std::uint8_t* farther, std::size_t count, std::uint8_t* output) {
  auto columnSum = [&](std::size_t i) { return nearer[i] * 3 + farther[i]; };
  auto outputsOf = [&](std::size_t i) {
    const int here = columnSum(i) * 3;
    output[2 * i] = static_cast<std::uint8_t>((here + columnSum(i == 0 ? 0 : i - 1) + 8) >> 4);
    output[2 * i + 1] = static_cast<std::uint8_t>((here + columnSum(i + 1 == count ? i : i + 1) + 7) >> 4);
  };
  auto columnSums = [&](std::size_t at) {
    const __m128i near = loadBytesAsWords(nearer + at);
    return _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(near, near), near), loadBytesAsWords(farther + at));
  };
  outputsOf(0);
  std::size_t i = 1;
  const __m128i eight = _mm_set1_epi16(8), seven = _mm_set1_epi16(7);
  for (; i + 9 <= count; i += 8) {
    const __m128i here = columnSums(i);
    const __m128i tripled = _mm_add_epi16(_mm_add_epi16(here, here), here);
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(tripled, columnSums(i - 1)), eight), 4);
    const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(tripled, columnSums(i + 1)), seven), 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + 2 * i), interleaveBytes(even, odd));
  }
  for (; i < count; ++i) outputsOf(i);
}

}  // namespace

const JpegDecodeKernels& sse2JpegDecodeKernels() {
  static constexpr JpegDecodeKernels kernels = {inverseDct, ycbcrToBgr, upsampleH2V1, upsampleH2V2};
  return kernels;
}

}  // namespace zet::still
