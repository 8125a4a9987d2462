// A pixel's four channels as one register of four doubles (blue, green,
// red, alpha): each product and sum is the plain version's, lane by lane.
#include <immintrin.h>

#include <cstring>

#include "zetutil/media/input/dsp/resample_kernels.h"

namespace zet {
namespace {

__m256d loadPixel(const std::uint8_t* pixel) {
  int bytes;
  std::memcpy(&bytes, pixel, 4);
  return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
}

void filterRow(const std::uint8_t* sourceRow, const ResampleTaps& taps, std::uint32_t first, std::uint32_t columns,
               double* out) {
  for (std::uint32_t x = first; x < first + columns; ++x, out += 4) {
    __m256d sum = _mm256_setzero_pd();
    for (std::uint32_t t = taps.start[x]; t < taps.start[x + 1]; ++t) {
      const __m256d pixel = loadPixel(sourceRow + 4 * std::size_t{taps.index[t]});
      sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(taps.weight[t]), pixel));
    }
    _mm256_storeu_pd(out, sum);
  }
}

// At or above 254.5: 255; else the sum (0 in place of one at or below 0)
// plus the single-precision 0.499999, truncated.
std::uint32_t toPixel(__m256d sum) {
  const __m256d top = _mm256_cmp_pd(sum, _mm256_set1_pd(254.5), _CMP_GE_OQ);
  const __m256d rounded = _mm256_add_pd(_mm256_max_pd(sum, _mm256_setzero_pd()), _mm256_set1_pd(double{0.499999f}));
  const __m128i channels = _mm256_cvttpd_epi32(_mm256_blendv_pd(rounded, _mm256_set1_pd(255.0), top));
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, channels), channels);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
}

// Four columns at once share each tap's weight and keep four independent
// sums in flight; each column's sum still takes the taps in order.
void filterCache(const double* cache, std::size_t cacheStride, const ResampleTaps& taps, std::uint32_t row,
                 std::uint32_t columns, std::uint32_t* out) {
  const std::uint32_t first = taps.start[row], end = taps.start[row + 1];
  std::uint32_t x = 0;
  for (; x + 4 <= columns; x += 4) {
    __m256d sum0 = _mm256_setzero_pd(), sum1 = _mm256_setzero_pd();
    __m256d sum2 = _mm256_setzero_pd(), sum3 = _mm256_setzero_pd();
    for (std::uint32_t t = first; t < end; ++t) {
      const double* cached = cache + taps.index[t] * cacheStride + 4 * std::size_t{x};
      const __m256d w = _mm256_set1_pd(taps.weight[t]);
      sum0 = _mm256_add_pd(sum0, _mm256_mul_pd(w, _mm256_loadu_pd(cached)));
      sum1 = _mm256_add_pd(sum1, _mm256_mul_pd(w, _mm256_loadu_pd(cached + 4)));
      sum2 = _mm256_add_pd(sum2, _mm256_mul_pd(w, _mm256_loadu_pd(cached + 8)));
      sum3 = _mm256_add_pd(sum3, _mm256_mul_pd(w, _mm256_loadu_pd(cached + 12)));
    }
    out[x] = toPixel(sum0);
    out[x + 1] = toPixel(sum1);
    out[x + 2] = toPixel(sum2);
    out[x + 3] = toPixel(sum3);
  }
  for (; x < columns; ++x) {
    __m256d sum = _mm256_setzero_pd();
    for (std::uint32_t t = first; t < end; ++t) {
      const double* cached = cache + taps.index[t] * cacheStride + 4 * std::size_t{x};
      sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(taps.weight[t]), _mm256_loadu_pd(cached)));
    }
    out[x] = toPixel(sum);
  }
}

}  // namespace

const ResampleKernels& avx2ResampleKernels() {
  static const ResampleKernels kernels{filterRow, filterCache};
  return kernels;
}

}  // namespace zet
