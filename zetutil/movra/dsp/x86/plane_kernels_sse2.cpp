/*
 * Decodes 8x8 blocks with SSE2. inverseTransformSse2 dequantises the coefficients into a Matrix,
 * storing each row as two four-column halves. It then runs inverseTransformPass over both halves,
 * transposes, runs it again and transposes back before narrowing to bytes. Its 64-byte result has
 * a row stride of 8, the stride at which addBlockSse2 reads its delta. doubleBlockSse2 enlarges a
 * block to 16x16.
 */
#include <emmintrin.h>

#include "zetutil/movra/dsp/x86/inverse_transform.h"
#include "zetutil/movra/dsp/x86/matrix_sse2.h"
#include "zetutil/movra/dsp/plane_kernels.h"

namespace zet {

namespace {

using sse2::Matrix;
using sse2::multiplyLow;
using sse2::transpose;

// Four 32-bit lanes of integer arithmetic for inverseTransformPass. scale drops
// kTransformProductShift fraction bits with an arithmetic shift, so negative products round toward
// minus infinity.
struct Sse2Ops {
  static __m128i add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  static __m128i sub(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
  static __m128i scale(std::int32_t constant, __m128i x) {
    return _mm_srai_epi32(multiplyLow(_mm_set1_epi32(constant), x), kTransformProductShift);
  }
};

inline __m128i dequantise(__m128i coefficients, __m128i quantiser) {
  return _mm_srai_epi32(multiplyLow(coefficients, quantiser), kTransformProductShift);
}

void transformRows(Matrix& m) {
  inverseTransformPass<Sse2Ops>(m.left);
  inverseTransformPass<Sse2Ops>(m.right);
}

void inverseTransformSse2(const std::int32_t* coefficients, const std::int32_t* quantiser,
                          std::uint8_t* result) {
  Matrix m;
  for (unsigned row = 0; row < 8; ++row) {
    const auto* c = reinterpret_cast<const __m128i*>(coefficients + row * 8);
    const auto* q = reinterpret_cast<const __m128i*>(quantiser + row * 8);
    // Columns 0..3 of each row go to left and 4..7 to right. Each lane is dequantised by its own
    // quantiser entry.
    m.left[row] = dequantise(_mm_loadu_si128(c), _mm_loadu_si128(q));
    m.right[row] = dequantise(_mm_loadu_si128(c + 1), _mm_loadu_si128(q + 1));
  }
  // The vertical pass works on whole rows; transposing lets the same code do
  // the horizontal pass, and transposing back restores the row order.
  transformRows(m);
  transpose(m);
  transformRows(m);
  transpose(m);
  const __m128i rounding = _mm_set1_epi32(kTransformRounding);
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  for (unsigned row = 0; row < 8; row += 2) {
    __m128i words[4];
    for (unsigned half = 0; half < 2; ++half) {
      const __m128i left = _mm_srai_epi32(_mm_add_epi32(m.left[row + half], rounding), kTransformOutputShift);
      const __m128i right = _mm_srai_epi32(_mm_add_epi32(m.right[row + half], rounding), kTransformOutputShift);
      // Only the low byte is kept, so the two packs see values 0..255 and change nothing. A result
      // of -3 becomes 253, and adding 253 modulo 256 in addBlockSse2 subtracts 3.
      words[half * 2] = _mm_and_si128(left, lowByte);
      words[half * 2 + 1] = _mm_and_si128(right, lowByte);
    }
    const __m128i first = _mm_packs_epi32(words[0], words[1]);
    const __m128i second = _mm_packs_epi32(words[2], words[3]);
    // Each store writes two rows of eight bytes: row r from first and row r + 1 from second.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(result + row * 8), _mm_packus_epi16(first, second));
  }
}

void addBlockSse2(std::uint8_t* destination, std::size_t pitch, const std::uint8_t* delta) {
  for (unsigned row = 0; row < 8; ++row) {
    auto* line = reinterpret_cast<__m128i*>(destination + row * pitch);
    // Bytes add modulo 256, with no saturation and no carry into the next pixel.
    const __m128i sum = _mm_add_epi8(_mm_loadl_epi64(line),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(delta + row * 8)));
    _mm_storel_epi64(line, sum);
  }
}

void doubleBlockSse2(std::uint8_t* destination, std::size_t pitch, const std::uint8_t* block) {
  for (unsigned row = 0; row < 8; ++row) {
    const __m128i source = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + row * 8));
    // Each byte is repeated side by side, and each row is stored to two lines, so the 8x8 block
    // fills 16x16 bytes.
    const __m128i doubled = _mm_unpacklo_epi8(source, source);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + (row * 2) * pitch), doubled);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + (row * 2 + 1) * pitch), doubled);
  }
}

constexpr PlaneKernels kSse2Kernels = {inverseTransformSse2, addBlockSse2, doubleBlockSse2};

}  // namespace

const PlaneKernels& sse2PlaneKernels() { return kSse2Kernels; }

}  // namespace zet
