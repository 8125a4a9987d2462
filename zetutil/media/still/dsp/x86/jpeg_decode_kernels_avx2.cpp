// The inverse DCT holds a whole row of the block in one register, so each
// pass is one 8-point transform across eight registers; the colour
// conversion takes 16 pixels a step and byte shuffles interleave the blue,
// green and red bytes. Upsampling is the SSE2 routines.
#include <immintrin.h>

#include <array>

#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"
#include "zetutil/media/still/dsp/x86/jpeg_inverse_dct_lanes.h"
#include "zetutil/movra/dsp/x86/matrix_avx2.h"

namespace zet::still {
namespace {

using namespace jpeg_idct;

struct Avx2Lanes {
  static __m256i add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  static __m256i sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
  static __m256i shiftLeft13(__m256i a) { return _mm256_slli_epi32(a, kConstantBits); }
  // a × k modulo 2^32 from the 16-bit halves of a, as in the SSE2 routine.
  template <std::uint32_t kFactor>
  static __m256i times(__m256i a) {
    static_assert(kFactor < 0x10000);
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(kFactor));
    return _mm256_add_epi32(_mm256_mullo_epi16(a, factor), _mm256_slli_epi32(_mm256_mulhi_epu16(a, factor), 16));
  }
};

template <int kBits>
__m256i descale(__m256i value) {
  return _mm256_srai_epi32(_mm256_add_epi32(value, _mm256_set1_epi32(1 << (kBits - 1))), kBits);
}

void inverseDct(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* samples,
                std::size_t stride) {
  __m256i rows[8];
  for (int k = 0; k < 8; ++k) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * k));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * k));
    rows[k] = _mm256_mullo_epi32(_mm256_cvtepi16_epi32(c), _mm256_cvtepu16_epi32(q));
  }
  // Pass 1: the columns, one in each lane.
  inverseDct8<Avx2Lanes>(rows, rows);
  for (auto& row : rows) row = descale<kConstantBits - kPass1Bits>(row);
  // Pass 2: the rows, one in each lane.
  avx2::transpose(rows);
  inverseDct8<Avx2Lanes>(rows, rows);
  for (auto& row : rows) row = descale<kConstantBits + kPass1Bits + 3>(row);
  avx2::transpose(rows);
  // Two rows at a time to 16-bit levels (within 16 bits before the clamp),
  // then to bytes.
  const __m256i levelShift = _mm256_set1_epi16(128);
  for (int row = 0; row < 8; row += 2) {
    const __m256i words = _mm256_add_epi16(
        _mm256_permute4x64_epi64(_mm256_packs_epi32(rows[row], rows[row + 1]), _MM_SHUFFLE(3, 1, 2, 0)), levelShift);
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + static_cast<std::size_t>(row) * stride), bytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + static_cast<std::size_t>(row + 1) * stride),
                     _mm_srli_si128(bytes, 8));
  }
}

// The shuffle that puts into the `part`th 16 of 48 output bytes the bytes
// of channel `channel` (B, G, R order) of 16 pixels; lanes of the other
// channels get zero (a set top bit).
constexpr std::array<std::uint8_t, 16> interleaveShuffle(int channel, int part) {
  std::array<std::uint8_t, 16> shuffle{};
  for (int lane = 0; lane < 16; ++lane) {
    const int at = 16 * part + lane;
    shuffle[static_cast<std::size_t>(lane)] = static_cast<std::uint8_t>(at % 3 == channel ? at / 3 : 0x80);
  }
  return shuffle;
}

__m128i interleavedPart(int part, const __m128i (&channels)[3]) {
  static constexpr std::array<std::uint8_t, 16> kShuffles[3][3] = {
      {interleaveShuffle(0, 0), interleaveShuffle(1, 0), interleaveShuffle(2, 0)},
      {interleaveShuffle(0, 1), interleaveShuffle(1, 1), interleaveShuffle(2, 1)},
      {interleaveShuffle(0, 2), interleaveShuffle(1, 2), interleaveShuffle(2, 2)}};
  __m128i bytes = _mm_setzero_si128();
  for (int channel = 0; channel < 3; ++channel) {
    const auto& shuffle = kShuffles[part][channel];
    bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(channels[channel],
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle.data()))));
  }
  return bytes;
}

__m256i bytesAsWords(const std::uint8_t* at) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

__m128i wordsAsBytes(__m256i words) {
  return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

// The high 16 bits of the pair sums of (first, second) × (a, b), back in
// the lanes' order.
__m256i pairTerm(__m256i first, __m256i second, int a, int b, __m256i rounding) {
  const __m256i pairFactors =
      _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint16_t>(a)));
  const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), pairFactors), rounding);
  const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), pairFactors), rounding);
  return _mm256_packs_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16));
}

// The terms of the SSE2 routine, split the same way: 116130 = 2·2^16 −
// 14942, 91881 = 2^16 + 26345, 46802 = 2^16 − 18734, rounding as 2 × 16384.
void ycbcrToBgr(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* bgr,
                std::size_t count) {
  const __m256i centre = _mm256_set1_epi16(128), two = _mm256_set1_epi16(2);
  const __m256i none = _mm256_setzero_si256(), half = _mm256_set1_epi32(32768);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i y = bytesAsWords(luma + i);
    const __m256i blueDifference = _mm256_sub_epi16(bytesAsWords(cb + i), centre);
    const __m256i redDifference = _mm256_sub_epi16(bytesAsWords(cr + i), centre);
    const __m256i blue = _mm256_add_epi16(
        _mm256_add_epi16(y, _mm256_add_epi16(blueDifference, blueDifference)),
        pairTerm(blueDifference, two, -14942, 16384, none));
    const __m256i green =
        _mm256_sub_epi16(_mm256_add_epi16(y, pairTerm(blueDifference, redDifference, -22554, 18734, half)),
                         redDifference);
    const __m256i red =
        _mm256_add_epi16(_mm256_add_epi16(y, redDifference), pairTerm(redDifference, two, 26345, 16384, none));
    const __m128i channels[3] = {wordsAsBytes(blue), wordsAsBytes(green), wordsAsBytes(red)};
    for (int part = 0; part < 3; ++part) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 3 * i + 16 * static_cast<std::size_t>(part)),
                       interleavedPart(part, channels));
    }
  }
  sse2JpegDecodeKernels().ycbcrToBgr(luma + i, cb + i, cr + i, bgr + 3 * i, count - i);
}

}  // namespace

const JpegDecodeKernels& avx2JpegDecodeKernels() {
  static const JpegDecodeKernels kernels = {inverseDct, ycbcrToBgr, sse2JpegDecodeKernels().upsampleH2V1,
                                            sse2JpegDecodeKernels().upsampleH2V2};
  return kernels;
}

}  // namespace zet::still
