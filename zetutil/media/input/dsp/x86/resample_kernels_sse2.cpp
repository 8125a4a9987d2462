// A pixel's four channels as two pairs of doubles, (blue, green) and
// (red, alpha): each product and sum is the plain version's, lane by lane.
#include <emmintrin.h>

#include <cstring>

#include "zetutil/media/input/dsp/resample_kernels.h"

namespace zet {
namespace {

// One pixel's four channels as doubles, split over two registers because an SSE2 register holds
// only two doubles.
struct ChannelPairs {
  __m128d blueGreen;
  __m128d redAlpha;
};

ChannelPairs loadPixel(const std::uint8_t* pixel) {
  int bytes;
  std::memcpy(&bytes, pixel, 4);
  const __m128i zero = _mm_setzero_si128();
  // Zero-extends the four bytes to 16 bits and then to 32, giving four integers in byte order;
  // each conversion to double takes only the low two.
  const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
  // Shuffle 0x0E moves integers 2 and 3 into the low half, so this conversion yields red and
  // alpha.
  return {_mm_cvtepi32_pd(wide), _mm_cvtepi32_pd(_mm_shuffle_epi32(wide, 0x0E))};
}

void filterRow(const std::uint8_t* sourceRow, const ResampleTaps& taps, std::uint32_t first, std::uint32_t columns,
               double* out) {
  for (std::uint32_t x = first; x < first + columns; ++x, out += 4) {
    __m128d blueGreen = _mm_setzero_pd(), redAlpha = _mm_setzero_pd();
    for (std::uint32_t t = taps.start[x]; t < taps.start[x + 1]; ++t) {
      const ChannelPairs pixel = loadPixel(sourceRow + 4 * std::size_t{taps.index[t]});
      const __m128d w = _mm_set1_pd(taps.weight[t]);
      blueGreen = _mm_add_pd(blueGreen, _mm_mul_pd(w, pixel.blueGreen));
      redAlpha = _mm_add_pd(redAlpha, _mm_mul_pd(w, pixel.redAlpha));
    }
    _mm_storeu_pd(out, blueGreen);
    _mm_storeu_pd(out + 2, redAlpha);
  }
}

// At or above 254.5: 255; else the sum (0 in place of one at or below 0)
// plus the single-precision 0.499999, truncated.
__m128i toChannels(__m128d sum) {
  const __m128d top = _mm_cmpge_pd(sum, _mm_set1_pd(254.5));
  const __m128d rounded = _mm_add_pd(_mm_max_pd(sum, _mm_setzero_pd()), _mm_set1_pd(double{0.499999f}));
  // SSE2 has no blend, so the mask keeps 255 through and, keeps the rounded sum through andnot,
  // and or joins the two; the two results land in the low 32-bit lanes.
  return _mm_cvttpd_epi32(_mm_or_pd(_mm_and_pd(top, _mm_set1_pd(255.0)), _mm_andnot_pd(top, rounded)));
}

void filterCache(const double* cache, std::size_t cacheStride, const ResampleTaps& taps, std::uint32_t row,
                 std::uint32_t columns, std::uint32_t* out) {
  for (std::uint32_t x = 0; x < columns; ++x) {
    __m128d blueGreen = _mm_setzero_pd(), redAlpha = _mm_setzero_pd();
    for (std::uint32_t t = taps.start[row]; t < taps.start[row + 1]; ++t) {
      const double* cached = cache + taps.index[t] * cacheStride + 4 * std::size_t{x};
      const __m128d w = _mm_set1_pd(taps.weight[t]);
      blueGreen = _mm_add_pd(blueGreen, _mm_mul_pd(w, _mm_loadu_pd(cached)));
      redAlpha = _mm_add_pd(redAlpha, _mm_mul_pd(w, _mm_loadu_pd(cached + 2)));
    }
    // Joins the two low halves into four 32-bit channels in blue, green, red, alpha order.
    const __m128i channels = _mm_unpacklo_epi64(toChannels(blueGreen), toChannels(redAlpha));
    // Narrows 32 to 16 to 8 bits. Each value already lies in 0 to 255, so saturation changes
    // nothing and the low four bytes hold the pixel.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, channels), channels);
    out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
  }
}

}  // namespace

const ResampleKernels& sse2ResampleKernels() {
  static const ResampleKernels kernels{filterRow, filterCache};
  return kernels;
}

}  // namespace zet
