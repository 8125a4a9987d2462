#include <immintrin.h>

#include "zetutil/movra/dsp/x86/inverse_transform.h"
#include "zetutil/movra/dsp/x86/matrix_avx2.h"
#include "zetutil/movra/dsp/plane_kernels.h"

namespace zet {

namespace {

using avx2::transpose;

struct Avx2Ops {
  static __m256i add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  static __m256i sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
  static __m256i scale(std::int32_t constant, __m256i x) {
    return _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(constant), x),
                             kTransformProductShift);
  }
};

void inverseTransformAvx2(const std::int32_t* coefficients, const std::int32_t* quantiser,
                          std::uint8_t* result) {
  __m256i rows[8];
  for (unsigned row = 0; row < 8; ++row) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coefficients + row * 8));
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quantiser + row * 8));
    rows[row] = _mm256_srai_epi32(_mm256_mullo_epi32(c, q), kTransformProductShift);
  }
  // The vertical pass works on whole rows; transposing lets the same code do
  // the horizontal pass, and transposing back restores the row order.
  inverseTransformPass<Avx2Ops>(rows);
  transpose(rows);
  inverseTransformPass<Avx2Ops>(rows);
  transpose(rows);
  const __m256i rounding = _mm256_set1_epi32(kTransformRounding);
  const __m256i lowByte = _mm256_set1_epi32(0xFF);
  for (__m256i& row : rows) {
    row = _mm256_and_si256(
        _mm256_srai_epi32(_mm256_add_epi32(row, rounding), kTransformOutputShift), lowByte);
  }
  // Packing works inside each 128-bit half: the bytes come out as the first
  // four and last four of rows 0-3 by halves, and one permute puts the
  // 4-byte pieces back in row order.
  const __m256i rowOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (unsigned row = 0; row < 8; row += 4) {
    const __m256i words01 = _mm256_packs_epi32(rows[row], rows[row + 1]);
    const __m256i words23 = _mm256_packs_epi32(rows[row + 2], rows[row + 3]);
    const __m256i bytes = _mm256_packus_epi16(words01, words23);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(result + row * 8),
                        _mm256_permutevar8x32_epi32(bytes, rowOrder));
  }
}

}  // namespace

// The byte-wide block routines move 8 or 16 bytes per row, which SSE2
// already does in one instruction; only the transform gains from AVX2.
const PlaneKernels& avx2PlaneKernels() {
  static const PlaneKernels kernels = {inverseTransformAvx2, sse2PlaneKernels().addBlock,
                                       sse2PlaneKernels().doubleBlock};
  return kernels;
}

}  // namespace zet
