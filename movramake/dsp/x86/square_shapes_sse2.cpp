#include <emmintrin.h>

#include "movramake/dsp/square_shapes.h"

namespace movra {
namespace {

// A row pair at a time: the rows' magnitudes as 16-bit lanes (they fit), the
// OR of each square's four in a 32-bit lane, whose bit width is read off its
// exponent as a float (exact below 2^24: 126 + width, or 0 for zero).
SquareShapes squareShapesSse2(const std::int32_t* block) {
  const auto* in = reinterpret_cast<const __m128i*>(block);
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowHalves = _mm_set1_epi32(0xFFFF);
  const __m128i minusOnes = _mm_set1_epi16(-1);
  __m128i exponents[4];
  __m128i zeros[4];
  for (unsigned pair = 0; pair < 4; ++pair) {
    __m128i magnitude[2];
    __m128i zeroCount = zero;  // minus the zeros of each column
    for (unsigned half = 0; half < 2; ++half) {
      const unsigned row = 2 * pair + half;
      const __m128i values = _mm_packs_epi32(_mm_loadu_si128(in + 2 * row), _mm_loadu_si128(in + 2 * row + 1));
      magnitude[half] = _mm_max_epi16(values, _mm_sub_epi16(zero, values));
      if (row == 0) magnitude[half] = _mm_andnot_si128(_mm_cvtsi32_si128(0xFFFF), magnitude[half]);
      zeroCount = _mm_add_epi16(zeroCount, _mm_cmpeq_epi16(magnitude[half], zero));
    }
    const __m128i columns = _mm_or_si128(magnitude[0], magnitude[1]);
    const __m128i squares = _mm_and_si128(_mm_or_si128(columns, _mm_srli_epi32(columns, 16)), lowHalves);
    exponents[pair] = _mm_srli_epi32(_mm_castps_si128(_mm_cvtepi32_ps(squares)), 23);
    zeros[pair] = _mm_madd_epi16(zeroCount, minusOnes);
  }
  const __m128i widths = _mm_packus_epi16(
      _mm_subs_epu16(_mm_packs_epi32(exponents[0], exponents[1]), _mm_set1_epi16(126)),
      _mm_subs_epu16(_mm_packs_epi32(exponents[2], exponents[3]), _mm_set1_epi16(126)));
  const __m128i counts =
      _mm_packus_epi16(_mm_packs_epi32(zeros[0], zeros[1]), _mm_packs_epi32(zeros[2], zeros[3]));
  SquareShapes shapes;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(shapes.width.data()), widths);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(shapes.zeros.data()), counts);
  return shapes;
}

constexpr SquareShapeKernels kSse2 = {squareShapesSse2};

}  // namespace

const SquareShapeKernels& sse2SquareShapeKernels() { return kSse2; }

}  // namespace movra
