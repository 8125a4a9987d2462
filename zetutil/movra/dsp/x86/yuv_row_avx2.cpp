// Thirty-two pixels at a time with AVX2, exactly as the table version. This
// file is compiled for AVX2, so it holds nothing that other files share:
// only its own internal helpers and the entry point, which runs only after
// the processor has been seen to support AVX2.
//
// The chroma shares are worked out in 16-bit lanes. With d = v - 128
// (|d| <= 128) and a factor f below 32768, d x f / 32768 truncated toward
// zero is the sign of d applied to floor(2 |d| x f / 65536), which is one
// unsigned high multiply. The two factors above 32768 split into a whole
// part and such a rest: d x (32768 n + r) / 32768 truncates to n d plus the
// truncated d x r / 32768, since both terms have the sign of d.
#include <immintrin.h>

#include <utility>

#include "zetutil/movra/dsp/yuv_row_converter.h"

namespace zet {
namespace {

constexpr short kCrRedRest = 52299 - 32768;
constexpr short kCrGreen = 26639;
constexpr short kCbGreen = 12837;
constexpr short kCbBlueRest = 66101 - 2 * 32768;

// The pixels of a 32-pixel step are worked on in an order that lets the
// in-lane unpacking which interleaves the four channels end with eight
// whole pixels in each register, so they are stored without crossing
// lanes: within every group of 16 pixels, 0..3 and 8..11 in the low lane,
// 4..7 and 12..15 in the high one.

// Sixteen chroma shares for 32 pixels, before the pixel pairs are formed.
struct ChromaShares {
  __m256i red, green, blue;
};

// d x factor / 32768 truncated toward zero, for factors below 32768.
__m256i share(__m256i d, __m256i doubledMagnitude, short factor) {
  return _mm256_sign_epi16(_mm256_mulhi_epu16(doubledMagnitude, _mm256_set1_epi16(factor)), d);
}

// Sixteen centred chroma samples, those of pixel pairs 0, 1, 4, 5, 8, 9, 12,
// 13 in the low lane and 2, 3, 6, 7, 10, 11, 14, 15 in the high one: each
// sample doubled in place then lands beside its two pixels.
__m256i centredChroma(const std::uint8_t* samples) {
  const __m128i order = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  const __m128i bytes = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)), order);
  return _mm256_sub_epi16(_mm256_cvtepu8_epi16(bytes), _mm256_set1_epi16(128));
}

// Inlined so that the shares stay in registers rather than being returned
// through memory.
[[gnu::always_inline]] inline ChromaShares chromaShares(const std::uint8_t* cr, const std::uint8_t* cb) {
  const __m256i crD = centredChroma(cr);
  const __m256i cbD = centredChroma(cb);
  const __m256i crMagnitude = _mm256_slli_epi16(_mm256_abs_epi16(crD), 1);
  const __m256i cbMagnitude = _mm256_slli_epi16(_mm256_abs_epi16(cbD), 1);
  ChromaShares shares;
  shares.red = _mm256_add_epi16(crD, share(crD, crMagnitude, kCrRedRest));
  shares.green = _mm256_sub_epi16(_mm256_setzero_si256(),
                                  _mm256_add_epi16(share(crD, crMagnitude, kCrGreen), share(cbD, cbMagnitude, kCbGreen)));
  shares.blue = _mm256_add_epi16(_mm256_add_epi16(cbD, cbD), share(cbD, cbMagnitude, kCbBlueRest));
  return shares;
}

// 32 bytes of a line (luma or alpha) with their groups of four pixels in
// the working order: 0..3, 8..11, 16..19, 24..27 in the low lane.
__m256i inWorkingOrder(const std::uint8_t* line) {
  return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(line)),
                                     _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

// L(Y) for sixteen pixels given as words: (min(max(Y - 16, 0), 219) x 38154) / 32768.
__m256i lumaTerms(__m256i y) {
  const __m256i c = _mm256_min_epi16(_mm256_subs_epu16(y, _mm256_set1_epi16(16)), _mm256_set1_epi16(219));
  return _mm256_mulhi_epu16(_mm256_slli_epi16(c, 1), _mm256_set1_epi16(static_cast<short>(38154)));
}

// One channel of 32 pixels, clamped to bytes, in the working order.
__m256i channel(__m256i lumaLow, __m256i lumaHigh, __m256i share) {
  return _mm256_packus_epi16(_mm256_add_epi16(lumaLow, _mm256_unpacklo_epi16(share, share)),
                             _mm256_add_epi16(lumaHigh, _mm256_unpackhi_epi16(share, share)));
}

// Eight pixels, each written twice when the width doubles.
template <bool kDoubleWidth>
void storeEight(std::uint8_t* destination, __m256i pixels) {
  auto* out = reinterpret_cast<__m256i*>(destination);
  if constexpr (kDoubleWidth) {
    const __m256i low = _mm256_unpacklo_epi32(pixels, pixels);
    const __m256i high = _mm256_unpackhi_epi32(pixels, pixels);
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(low, high, 0x31));
  } else {
    _mm256_storeu_si256(out, pixels);
  }
}

// Channels in the working order. Inlined into its one caller, so that the
// four channels stay in registers instead of going through memory.
template <bool kDoubleWidth>
[[gnu::always_inline]] inline void storePixels(std::uint8_t* destination, __m256i blue, __m256i green, __m256i red,
                                               __m256i alpha) {
  const __m256i blueGreenLow = _mm256_unpacklo_epi8(blue, green);   // pixels 0..3, 8..11 | 4..7, 12..15
  const __m256i blueGreenHigh = _mm256_unpackhi_epi8(blue, green);  // pixels 16..19, 24..27 | 20..23, 28..31
  const __m256i redAlphaLow = _mm256_unpacklo_epi8(red, alpha);
  const __m256i redAlphaHigh = _mm256_unpackhi_epi8(red, alpha);
  constexpr std::size_t kEightPixels = kDoubleWidth ? 64 : 32;
  storeEight<kDoubleWidth>(destination, _mm256_unpacklo_epi16(blueGreenLow, redAlphaLow));
  storeEight<kDoubleWidth>(destination + kEightPixels, _mm256_unpackhi_epi16(blueGreenLow, redAlphaLow));
  storeEight<kDoubleWidth>(destination + 2 * kEightPixels, _mm256_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
  storeEight<kDoubleWidth>(destination + 3 * kEightPixels, _mm256_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
}

// The whole 32-pixel steps of `rows`; returns how many pixels they covered.
template <bool kDoubleWidth>
std::size_t convertWholeSteps(const YuvRows& rows) {
  constexpr std::size_t kPixelBytes = kDoubleWidth ? 8 : 4;
  std::size_t i = 0;
  for (; i + 32 <= rows.pixels; i += 32) {
    ChromaShares shares = chromaShares(rows.cr + i / 2, rows.cb + i / 2);
    if (rows.redBlueSwapped) std::swap(shares.red, shares.blue);
    for (std::size_t line = 0; line < rows.lines; ++line) {
      const __m256i luma = inWorkingOrder(rows.luma[line] + i);
      const __m256i lumaLow = lumaTerms(_mm256_unpacklo_epi8(luma, _mm256_setzero_si256()));
      const __m256i lumaHigh = lumaTerms(_mm256_unpackhi_epi8(luma, _mm256_setzero_si256()));
      const __m256i alpha = rows.alpha[line] ? inWorkingOrder(rows.alpha[line] + i) : _mm256_setzero_si256();
      storePixels<kDoubleWidth>(rows.destination[line] + i * kPixelBytes, channel(lumaLow, lumaHigh, shares.blue),
                                channel(lumaLow, lumaHigh, shares.green), channel(lumaLow, lumaHigh, shares.red),
                                alpha);
    }
  }
  return i;
}

void convertColourRowsAvx2(const YuvRows& rows) {
  const std::size_t done = rows.doubleWidth ? convertWholeSteps<true>(rows) : convertWholeSteps<false>(rows);
  if (done < rows.pixels) convertColourRowsSse2(remainingRows(rows, done));
}

constexpr YuvRowKernels kAvx2 = {convertColourRowsAvx2};

}  // namespace

const YuvRowKernels& avx2YuvRowKernels() { return kAvx2; }

}  // namespace zet
