/*
 * SSE2 versions of the four SAD kernels, built on _mm_sad_epu8, which leaves the sum of each
 * 8-byte half in one of its two 64-bit lanes. The sums are added lane by lane and folded once by
 * total. They form the SSE2 SadKernels table and give the plain kernels' sums, though the bounded
 * one may stop at another row, so its early sum can differ.
 */
#include <emmintrin.h>

#include <cstring>

#include "movramake/dsp/block_sad.h"

namespace movra {
namespace {

std::uint32_t total(__m128i sums) {
  // Each lane stays well below 2^32 (at most 64 x 255 over a block), so adding the two lanes' low
  // 32 bits gives the exact total.
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

std::uint32_t sad64Sse2(const std::uint8_t* a, const std::uint8_t* b) {
  __m128i sums = _mm_setzero_si128();
  for (unsigned i = 0; i < 64; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // Adds in 64-bit lanes, one running sum per 8-byte half.
    sums = _mm_add_epi64(sums, _mm_sad_epu8(x, y));
  }
  return total(sums);
}

__m128i twoRows(const std::uint8_t* first, const std::uint8_t* second) {
  // The two 8-byte rows sit `pitch` apart, so they are copied into the low and high halves of one
  // vector to line up with 16 contiguous samples.
  std::uint64_t low = 0, high = 0;
  std::memcpy(&low, first, 8);
  std::memcpy(&high, second, 8);
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// Two rows at a time, abandoning once half the block already passes the limit.
std::uint32_t sadBoundedSse2(const std::uint8_t* block, std::size_t pitch, const std::uint8_t* samples,
                             std::uint32_t limit) {
  __m128i sums = _mm_setzero_si128();
  for (unsigned row = 0; row < 8; row += 2) {
    const __m128i x = twoRows(block + row * pitch, block + (row + 1) * pitch);
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + row * 8));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(x, y));
    // The only test is at row == 2, after rows 0 to 3 have been added; an early return is above
    // `limit`, as the plain kernel's is.
    if (row == 2 && total(sums) > limit) return total(sums);
  }
  return total(sums);
}

// Each row of cells, its samples doubled, against the two area rows it covers.
std::uint32_t sadDoubledSse2(const std::uint8_t* block, const std::uint8_t* area) {
  __m128i sums = _mm_setzero_si128();
  for (unsigned row = 0; row < 8; ++row) {
    const __m128i cells = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + row * 8));
    // Interleaving the 8 cells with themselves turns c0..c7 into c0 c0 c1 c1 ... c7 c7, one cell
    // for each two area columns.
    const __m128i doubled = _mm_unpacklo_epi8(cells, cells);
    // Area rows are 16 bytes, so the pair of area rows for cell row r starts at r x 32.
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + row * 32));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + row * 32 + 16));
    sums = _mm_add_epi64(sums, _mm_add_epi64(_mm_sad_epu8(doubled, upper), _mm_sad_epu8(doubled, lower)));
  }
  return total(sums);
}

std::uint32_t sadTwoLevelsSse2(const std::uint8_t* samples, unsigned split, std::uint8_t low, std::uint8_t high) {
  const __m128i lows = _mm_set1_epi8(static_cast<char>(low));
  const __m128i highs = _mm_set1_epi8(static_cast<char>(high));
  const __m128i splits = _mm_set1_epi8(static_cast<char>(split));  // positions and split fit signed bytes
  __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i sums = _mm_setzero_si128();
  for (unsigned i = 0; i < 64; i += 16) {
    // A signed compare of each lane's position against `split` sets the lanes that take `low`.
    const __m128i below = _mm_cmplt_epi8(positions, splits);
    // Selects without a blend instruction: `low` where the mask is set, `high` elsewhere.
    const __m128i targets = _mm_or_si128(_mm_and_si128(below, lows), _mm_andnot_si128(below, highs));
    const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(targets, values));
    // Positions advance by 16 to the next group of samples: 0..15, then 16..31, and so on.
    positions = _mm_add_epi8(positions, _mm_set1_epi8(16));
  }
  return total(sums);
}

constexpr SadKernels kSse2 = {sad64Sse2, sadBoundedSse2, sadDoubledSse2, sadTwoLevelsSse2};

}  // namespace

const SadKernels& sse2SadKernels() { return kSse2; }

}  // namespace movra
