#include <immintrin.h>

#include <cstring>

#include "movramake/dsp/motion_search_kernels.h"

namespace movra {
namespace {

constexpr int kMostOffsets = 31;
// Columns read from each row of the search window (32 from columns 0 and
// 8), and those of its copy.
constexpr int kWindowRead = 40;
constexpr std::size_t kWindowPitch = 48;
constexpr int kWindowRows = kMostOffsets + 7;

std::uint32_t sadAt(const std::uint8_t* block, std::size_t pitch, const std::uint8_t* source) {
  __m128i sums = _mm_setzero_si128();
  for (unsigned row = 0; row < 8; row += 2) {
    const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + row * 8));
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + row * pitch));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + (row + 1) * pitch));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_unpacklo_epi64(low, high), wanted));
  }
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// The SADs of the eight offsets in each lane of 32-byte reads of eight window
// rows from `start`. The empty asm keeps the running sum in its register from
// row to row: without it the sixteen additions are regrouped into a tree
// whose partial sums no longer fit the registers and go through the stack.
__m256i rowSads(const std::uint8_t* start, std::size_t pitch, const __m256i* wanted) {
  __m256i sums = _mm256_setzero_si256();
#pragma GCC unroll 8
  for (unsigned k = 0; k < 8; ++k) {
    const __m256i columns = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + k * pitch));
    sums = _mm256_add_epi16(sums, _mm256_mpsadbw_epu8(columns, wanted[k], 0x00));
    sums = _mm256_add_epi16(sums, _mm256_mpsadbw_epu8(columns, wanted[k], 0x2D));
    asm("" : "+x"(sums));
  }
  return sums;
}

// The SADs of eight neighbouring offsets come from two vmpsadbw per block
// row, one comparing the row's first four samples and one its last four.
// Each lane holds eight offsets: one 32-byte read of a window row feeds the
// offsets 0..7 and 16..23, another from column 8 the offsets 8..15 and
// 24..31. Every offset's SAD (at most 64 x 255, so 16 bits hold it) is kept,
// and the vector is the first offset in visiting order that has the
// smallest: what the search one offset at a time finds, since an abandoned
// sum was already larger than the best.
MotionVector searchMotionAvx2(const MotionSearchArea& area, std::uint32_t x, std::uint32_t y,
                              const std::uint8_t* source) {
  const std::uint8_t* here = area.reference + std::size_t{y} * area.pitch + x;
  if (sadAt(here, area.pitch, source) == 0) return {};  // visited first, and nothing beats it

  const OffsetRange rows = motionOffsets(y, area.height, area.range);
  const OffsetRange columns = motionOffsets(x, area.width, area.range);
  const int rowCount = rows.high - rows.low + 1;
  const int columnCount = columns.high - columns.low + 1;

  // The window's rows are read 32 bytes at a time from its columns 0 and 8;
  // near the right edge of the plane that passes the row's end, so the
  // window is copied first.
  const std::uint8_t* window = here + static_cast<std::ptrdiff_t>(rows.low) * static_cast<std::ptrdiff_t>(area.pitch) +
                               columns.low;
  std::size_t windowPitch = area.pitch;
  alignas(32) std::uint8_t copy[kWindowRows][kWindowPitch];
  if (x + static_cast<std::uint32_t>(columns.low + kWindowRead) > area.width) {
    const std::size_t used = static_cast<std::size_t>(columnCount + 7);
    for (int row = 0; row < rowCount + 7; ++row) {
      std::memcpy(copy[row], window + static_cast<std::size_t>(row) * area.pitch, used);
      std::memset(copy[row] + used, 0, kWindowPitch - used);
    }
    window = copy[0];
    windowPitch = kWindowPitch;
  }

  __m256i wanted[8];
  for (unsigned row = 0; row < 8; ++row) {
    std::int64_t samples = 0;
    std::memcpy(&samples, source + row * 8, 8);
    wanted[row] = _mm256_set1_epi64x(samples);
  }
  // Lanes past the last offset never win; `even` holds the offsets 0..7 and
  // 16..23, `odd` 8..15 and 24..31.
  const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
  const __m256i last = _mm256_set1_epi16(static_cast<short>(columnCount - 1));
  const __m256i beyondEven = _mm256_cmpgt_epi16(lane, last);
  const __m256i beyondOdd = _mm256_cmpgt_epi16(_mm256_add_epi16(lane, _mm256_set1_epi16(8)), last);

  alignas(32) std::uint16_t sads[kMostOffsets][32];
  __m256i smallest = _mm256_set1_epi16(-1);
  for (int row = 0; row < rowCount; ++row) {
    const std::uint8_t* start = window + static_cast<std::size_t>(row) * windowPitch;
    __m256i even = rowSads(start, windowPitch, wanted);
    __m256i odd = rowSads(start + 8, windowPitch, wanted);
    even = _mm256_or_si256(even, beyondEven);
    odd = _mm256_or_si256(odd, beyondOdd);
    smallest = _mm256_min_epu16(smallest, _mm256_min_epu16(even, odd));
    _mm256_store_si256(reinterpret_cast<__m256i*>(&sads[row][0]), _mm256_permute2x128_si256(even, odd, 0x20));
    _mm256_store_si256(reinterpret_cast<__m256i*>(&sads[row][16]), _mm256_permute2x128_si256(even, odd, 0x31));
  }
  const __m128i smallestHalf = _mm_min_epu16(_mm256_castsi256_si128(smallest), _mm256_extracti128_si256(smallest, 1));
  const __m256i best = _mm256_set1_epi16(static_cast<short>(_mm_extract_epi16(_mm_minpos_epu16(smallestHalf), 0)));

  // Two mask bits per offset, bit 2 i for the offset columns.low + i; the
  // offsets from 0 up come first in visiting order, then those below 0.
  const auto matches = [&](int row) {
    const __m256i first = _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(&sads[row][0])), best);
    const __m256i second =
        _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(&sads[row][16])), best);
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(first))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(second))) << 32;
  };
  const auto vectorAt = [&](int row, std::uint64_t mask) {
    const std::uint64_t upward = mask >> (2 * -columns.low);
    const int dx = upward ? __builtin_ctzll(upward) / 2 : columns.low + __builtin_ctzll(mask) / 2;
    return MotionVector{static_cast<std::int8_t>(dx), static_cast<std::int8_t>(rows.low + row)};
  };
  for (int dy = 0; dy <= rows.high; ++dy) {
    if (const std::uint64_t mask = matches(dy - rows.low)) return vectorAt(dy - rows.low, mask);
  }
  for (int dy = rows.low; dy < 0; ++dy) {
    if (const std::uint64_t mask = matches(dy - rows.low)) return vectorAt(dy - rows.low, mask);
  }
  return {};  // not reached: some offset has the smallest SAD
}

constexpr MotionSearchKernels kAvx2 = {searchMotionAvx2};

}  // namespace

const MotionSearchKernels& avx2MotionSearchKernels() { return kAvx2; }

}  // namespace movra
