/*
 * SSE2 transform kernels. The 8x8 forward transform holds the block as two halves of four-lane
 * registers, and quantisation works on four coefficients at a time. The quantiser trial reuses
 * trialInSteps with this quantisation and the SSE2 plane inverse transform, and samples keep their
 * natural order.
 */
#include <emmintrin.h>

#include "movramake/dsp/x86/forward_transform.h"
#include "zetutil/movra/dsp/x86/matrix_sse2.h"
#include "zetutil/movra/dsp/plane_kernels.h"
#include "movramake/dsp/x86/quantiser_trial_steps.h"
#include "movramake/dsp/transform_kernels.h"

namespace movra {
namespace {

using zet::sse2::interleaveLowHalves;
using zet::sse2::Matrix;
using zet::sse2::multiplyLow;
using zet::sse2::transpose;

struct Sse2Ops {
  static __m128i add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  static __m128i sub(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
  // The same rotation as the scalar ops, four 32-bit lanes at a time. The arithmetic shift keeps
  // negative lanes negative.
  static __m128i rotate(Rotation rotation, __m128i x) {
    return _mm_srai_epi32(multiplyLow(x, _mm_set1_epi32(rotation.multiplier)), rotation.shift);
  }
};

void forwardTransformSse2(const std::int32_t* samples, std::int32_t* coefficients) {
  Matrix m;
  for (unsigned row = 0; row < 8; ++row) {
    const auto* s = reinterpret_cast<const __m128i*>(samples + row * 8);
    // Columns 0-3 of each row go to left and columns 4-7 to right.
    m.left[row] = _mm_slli_epi32(_mm_loadu_si128(s), kForwardInputShift);
    m.right[row] = _mm_slli_epi32(_mm_loadu_si128(s + 1), kForwardInputShift);
  }
  // The pass works across registers, so the rows are transformed as
  // columns of the transposed matrix; transposing back puts the columns in
  // the registers' place for the second pass.
  transpose(m);
  // A pass combines the eight registers lane by lane, so each four-lane half needs its own pass.
  forwardTransformPass<Sse2Ops>(m.left);
  forwardTransformPass<Sse2Ops>(m.right);
  transpose(m);
  forwardTransformPass<Sse2Ops>(m.left);
  forwardTransformPass<Sse2Ops>(m.right);
  for (unsigned row = 0; row < 8; ++row) {
    auto* c = reinterpret_cast<__m128i*>(coefficients + row * 8);
    _mm_storeu_si128(c, m.left[row]);
    _mm_storeu_si128(c + 1, m.right[row]);
  }
}

// Four quantised coefficients. A signed coefficient times an unsigned
// multiplier is their unsigned product less the multiplier x 2^32 where the
// coefficient is negative; only bits 30-45 of the rounded product are kept.
__m128i quantiseFour(__m128i coefficients, __m128i quantiser) {
  const __m128i rounding = _mm_set1_epi64x(0x1FFFFFFF);
  const __m128i highHalves = _mm_set_epi32(-1, 0, -1, 0);
  // This holds the multiplier wherever the coefficient is negative and zero elsewhere.
  // _mm_mul_epu32 reads a negative coefficient c as c + 2^32, so its product exceeds the signed
  // product by multiplier x 2^32.
  const __m128i ofNegative = _mm_and_si128(_mm_srai_epi32(coefficients, 31), quantiser);
  // In even lanes the correction sits in the low half of the 64-bit lane, so it is shifted up by
  // 32.
  const __m128i even = _mm_sub_epi64(_mm_mul_epu32(coefficients, quantiser), _mm_slli_epi64(ofNegative, 32));
  const __m128i odd = _mm_sub_epi64(_mm_mul_epu32(_mm_srli_epi64(coefficients, 32), _mm_srli_epi64(quantiser, 32)),
                                    _mm_and_si128(ofNegative, highHalves));
  const __m128i kept = interleaveLowHalves(_mm_srli_epi64(_mm_add_epi64(even, rounding), 30),
                                           _mm_srli_epi64(_mm_add_epi64(odd, rounding), 30));
  // Logical 64-bit shifts suffice above, because this shift pair keeps only the low 16 bits of
  // each lane, sign-extended. For example, a quotient of 2^15 becomes -32768.
  return _mm_srai_epi32(_mm_slli_epi32(kept, 16), 16);
}

AcTerms quantiseSse2(const std::int32_t* coefficients, const std::uint32_t* quantiser, std::int32_t* quantised) {
  const __m128i notDc = _mm_set_epi32(-1, -1, -1, 0);
  // A 16-bit value reaches 2^15 in magnitude only at -2^15.
  const __m128i uncodable = _mm_set1_epi32(-32768);
  __m128i nonZero = _mm_setzero_si128();
  __m128i tooLarge = _mm_setzero_si128();
  for (unsigned p = 0; p < 64; p += 4) {
    __m128i values = quantiseFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + p)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(quantiser + p)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(quantised + p), values);
    // The DC in lane 0 is cleared for the flags only; the stored value keeps it.
    if (p == 0) values = _mm_and_si128(values, notDc);
    nonZero = _mm_or_si128(nonZero, values);
    tooLarge = _mm_or_si128(tooLarge, _mm_cmpeq_epi32(values, uncodable));
  }
  // The AC values are all zero when every lane of the OR equals zero, which sets all 16 mask bits.
  // They are all codable when no lane matched -32768.
  return {_mm_movemask_epi8(_mm_cmpeq_epi32(nonZero, _mm_setzero_si128())) == 0xFFFF,
          _mm_movemask_epi8(tooLarge) == 0};
}

QuantiserTrial trialSse2(const TrialBlock& block, const std::uint32_t* quantiser, const std::int32_t* dequantiser,
                         std::uint8_t* rebuilt) {
  return trialInSteps(block, quantiser, dequantiser, rebuilt, quantiseSse2, zet::sse2PlaneKernels().inverseTransform);
}

constexpr TransformKernels kSse2 = {forwardTransformSse2, quantiseSse2, keepNaturalOrder, keepNaturalOrder, trialSse2};

}  // namespace

const TransformKernels& sse2TransformKernels() { return kSse2; }

}  // namespace movra
