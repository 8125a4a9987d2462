#include <immintrin.h>

#include "forward_transform.h"
#include "matrix_avx2.h"
#include "transform_kernels.h"

namespace movra {
namespace {

using zet::avx2::transpose;

struct Avx2Ops {
  static __m256i add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  static __m256i sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
  static __m256i rotate(Rotation rotation, __m256i x) {
    return _mm256_srai_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(rotation.multiplier)), rotation.shift);
  }
};

void forwardTransformAvx2(const std::int32_t* samples, std::int32_t* coefficients) {
  __m256i rows[8];
  for (unsigned row = 0; row < 8; ++row) {
    rows[row] = _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + row * 8)),
                                  kForwardInputShift);
  }
  // The pass works across registers, so the rows are transformed as
  // columns of the transposed matrix; transposing back puts the columns in
  // the registers' place for the second pass.
  transpose(rows);
  forwardTransformPass<Avx2Ops>(rows);
  transpose(rows);
  forwardTransformPass<Avx2Ops>(rows);
  for (unsigned row = 0; row < 8; ++row) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(coefficients + row * 8), rows[row]);
  }
}

// Eight quantised coefficients. Multipliers below 2^31 are signed numbers
// too, so signed 32x32->64 products serve; only bits 30-45 of the rounded
// product are kept, brought to the bottom of each 32-bit lane.
__m256i quantiseEight(__m256i coefficients, __m256i quantiser) {
  const __m256i rounding = _mm256_set1_epi64x(0x1FFFFFFF);
  const __m256i even = _mm256_mul_epi32(coefficients, quantiser);
  const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(coefficients, 32), _mm256_srli_epi64(quantiser, 32));
  const __m256i kept = _mm256_blend_epi32(_mm256_srli_epi64(_mm256_add_epi64(even, rounding), 30),
                                          _mm256_slli_epi64(_mm256_add_epi64(odd, rounding), 2), 0xAA);
  return _mm256_srai_epi32(_mm256_slli_epi32(kept, 16), 16);
}

AcTerms quantiseAvx2(const std::int32_t* coefficients, const std::uint32_t* quantiser, std::int32_t* quantised) {
  // A 16-bit value reaches 2^15 in magnitude only at -2^15.
  const __m256i uncodable = _mm256_set1_epi32(-32768);
  __m256i nonZero = _mm256_setzero_si256();
  __m256i tooLarge = _mm256_setzero_si256();
  for (unsigned p = 0; p < 64; p += 8) {
    __m256i values = quantiseEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(coefficients + p)),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quantiser + p)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(quantised + p), values);
    if (p == 0) values = _mm256_blend_epi32(values, _mm256_setzero_si256(), 0x01);
    nonZero = _mm256_or_si256(nonZero, values);
    tooLarge = _mm256_or_si256(tooLarge, _mm256_cmpeq_epi32(values, uncodable));
  }
  return {_mm256_testz_si256(nonZero, nonZero) != 0, _mm256_testz_si256(tooLarge, tooLarge) != 0};
}

constexpr TransformKernels kAvx2 = {forwardTransformAvx2, quantiseAvx2};

}  // namespace

const TransformKernels& avx2TransformKernels() { return kAvx2; }

}  // namespace movra
