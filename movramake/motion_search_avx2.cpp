#include <immintrin.h>

#include <cstring>

#include "motion_search.h"

namespace movra {
namespace {

constexpr int kMostOffsets = 31;
// Columns of the copied search window: four groups of eight offsets, each
// read as 16 bytes.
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

}  // namespace

// The SADs of eight neighbouring offsets come from one vmpsadbw per block
// row: the low lane compares the row's first four samples, the high lane its
// last four, each at eight positions. Every offset's SAD (at most
// 64 x 255, so 16 bits hold it) is kept, and the vector is the first offset
// in visiting order that has the smallest: what the search one offset at a
// time finds, since an abandoned sum was already larger than the best.
MotionVector searchMotionAvx2(const MotionSearchArea& area, std::uint32_t x, std::uint32_t y,
                              const std::uint8_t* source) {
  const std::uint8_t* here = area.reference + std::size_t{y} * area.pitch + x;
  if (sadAt(here, area.pitch, source) == 0) return {};  // visited first, and nothing beats it

  const OffsetRange rows = motionOffsets(y, area.height);
  const OffsetRange columns = motionOffsets(x, area.width);
  const int rowCount = rows.high - rows.low + 1;
  const int columnCount = columns.high - columns.low + 1;
  const int groups = (columnCount + 7) / 8;

  // The window's rows are read 16 bytes at a time from each group's first
  // column; near the right edge of the plane that passes the row's end, so
  // the window is copied first.
  const std::uint8_t* window = here + static_cast<std::ptrdiff_t>(rows.low) * static_cast<std::ptrdiff_t>(area.pitch) +
                               columns.low;
  std::size_t windowPitch = area.pitch;
  alignas(32) std::uint8_t copy[kWindowRows][kWindowPitch];
  if (x + static_cast<std::uint32_t>(columns.low + 8 * groups + 8) > area.width) {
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
  // Lanes past the last offset never win.
  __m128i beyond[4];
  const __m128i lane = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  for (int group = 0; group < 4; ++group) {
    beyond[group] = _mm_cmpgt_epi16(_mm_add_epi16(lane, _mm_set1_epi16(static_cast<short>(8 * group))),
                                    _mm_set1_epi16(static_cast<short>(columnCount - 1)));
  }

  alignas(32) std::uint16_t sads[kMostOffsets][32];
  __m128i smallest = _mm_set1_epi16(-1);
  for (int row = 0; row < rowCount; ++row) {
    for (int group = 0; group < groups; ++group) {
      const std::uint8_t* start = window + static_cast<std::size_t>(row) * windowPitch + 8 * group;
      __m256i sums = _mm256_setzero_si256();
#pragma GCC unroll 8
      for (unsigned k = 0; k < 8; ++k) {
        const __m256i line =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(start + k * windowPitch)));
        sums = _mm256_add_epi16(sums, _mm256_mpsadbw_epu8(line, wanted[k], 0x28));
      }
      const __m128i sad = _mm_or_si128(
          _mm_add_epi16(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)), beyond[group]);
      smallest = _mm_min_epu16(smallest, sad);
      _mm_store_si128(reinterpret_cast<__m128i*>(&sads[row][8 * group]), sad);
    }
    for (int group = groups; group < 4; ++group) {
      _mm_store_si128(reinterpret_cast<__m128i*>(&sads[row][8 * group]), _mm_set1_epi16(-1));
    }
  }
  const __m256i best = _mm256_set1_epi16(static_cast<short>(_mm_extract_epi16(_mm_minpos_epu16(smallest), 0)));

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

}  // namespace movra
