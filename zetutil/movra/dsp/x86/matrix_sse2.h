// SSE2 pieces the 8x8 transforms of both the decoder and the encoder are
// built from: 32-bit low multiplies and the transpose of a matrix of 32-bit
// values held in registers. Include only from files built for SSE2.
#pragma once

#include <emmintrin.h>

namespace zet::sse2 {

// The low halves of the 64-bit lanes of `even` and of `odd`, interleaved
// back into four 32-bit lanes.
inline __m128i interleaveLowHalves(__m128i even, __m128i odd) {
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// SSE2 has no 32-bit low multiply; two 32x32->64 multiplies on the even and
// odd lanes give the same low halves.
inline __m128i multiplyLow(__m128i a, __m128i b) {
  return interleaveLowHalves(_mm_mul_epu32(a, b), _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32)));
}

inline void transpose4x4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
  const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
  const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
  const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
  r0 = _mm_unpacklo_epi64(t0, t1);
  r1 = _mm_unpackhi_epi64(t0, t1);
  r2 = _mm_unpacklo_epi64(t2, t3);
  r3 = _mm_unpackhi_epi64(t2, t3);
}

// An 8x8 matrix of 32-bit values as left halves (columns 0-3) and right
// halves (columns 4-7) of its rows.
struct Matrix {
  __m128i left[8];
  __m128i right[8];
};

inline void transpose(Matrix& m) {
  transpose4x4(m.left[0], m.left[1], m.left[2], m.left[3]);
  transpose4x4(m.right[0], m.right[1], m.right[2], m.right[3]);
  transpose4x4(m.left[4], m.left[5], m.left[6], m.left[7]);
  transpose4x4(m.right[4], m.right[5], m.right[6], m.right[7]);
  for (unsigned i = 0; i < 4; ++i) {
    const __m128i upperRight = m.right[i];
    m.right[i] = m.left[i + 4];
    m.left[i + 4] = upperRight;
  }
}

}  // namespace zet::sse2
