/*
 * SSE2 sums of squared byte differences that match the plain SseKernels: bytes are widened to 16
 * bits and subtracted, then _mm_madd_epi16 squares them and adds them in pairs into 32-bit lanes,
 * and total folds the four lanes into one.
 */
#include <emmintrin.h>

#include "movramake/dsp/block_sse.h"

namespace movra {
namespace {

// The squares of 16 byte differences, added in pairs into four 32-bit lanes
// (each pair at most 2 x 255^2).
__m128i squaredPairs(__m128i x, __m128i y) {
  const __m128i zero = _mm_setzero_si128();
  // Unpacking against zero widens the bytes as unsigned, so the 16-bit differences stay in
  // -255..255 and their squared pairs cannot overflow.
  const __m128i low = _mm_sub_epi16(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
  const __m128i high = _mm_sub_epi16(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
  return _mm_add_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high));
}

std::uint32_t total(__m128i sums) {
  // First adds the upper two lanes to the lower two, then lane 1 to lane 0; each lane stays far
  // below 2^31 (at most 256 x 65025 in all).
  sums = _mm_add_epi32(sums, _mm_srli_si128(sums, 8));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_srli_si128(sums, 4))));
}

std::uint32_t sse64Sse2(const std::uint8_t* a, const std::uint8_t* b) {
  __m128i sums = _mm_setzero_si128();
  for (unsigned i = 0; i < 64; i += 16) {
    sums = _mm_add_epi32(sums, squaredPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
  }
  return total(sums);
}

// Each row of cells, its samples doubled, against the two area rows it covers.
std::uint32_t sseDoubledSse2(const std::uint8_t* block, const std::uint8_t* area) {
  __m128i sums = _mm_setzero_si128();
  for (unsigned row = 0; row < 8; ++row) {
    const __m128i cells = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + row * 8));
    // c0..c7 becomes c0 c0 c1 c1 ... c7 c7, one cell for each two area columns.
    const __m128i doubled = _mm_unpacklo_epi8(cells, cells);
    // The two area rows that cell row `row` covers start at row x 32, 16 bytes apart.
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + row * 32));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + row * 32 + 16));
    sums = _mm_add_epi32(sums, _mm_add_epi32(squaredPairs(doubled, upper), squaredPairs(doubled, lower)));
  }
  return total(sums);
}

constexpr SseKernels kSse2 = {sse64Sse2, sseDoubledSse2};

}  // namespace

const SseKernels& sse2SseKernels() { return kSse2; }

}  // namespace movra
