// Unfiltering by Sub, Average and Paeth depends on the pixel just rebuilt,
// so it runs one pixel at a time with every byte of the pixel in one
// register; Paeth works in 16-bit lanes, where a + b - c and its distances
// fit. Pixels of one byte gain nothing from that and keep the plain
// routines. Filtering for the writer depends on nothing along the row and
// takes 16 bytes a step.
#include <emmintrin.h>

#include <cstring>
#include <type_traits>

#include "zetutil/media/still/dsp/png_filter_kernels.h"

namespace zet::still {
namespace {

// A pixel's bytes in the low lanes, read and written in whole 1-, 2-, 4-
// and 8-byte pieces: assembling 3 or 6 bytes through memory would stall
// the load on the smaller stores before it.
template <std::size_t kDistance>
std::uint64_t pixelBits(const std::uint8_t* at) {
  if constexpr (kDistance == 3) {
    std::uint16_t low;
    std::memcpy(&low, at, 2);
    return low | std::uint64_t{at[2]} << 16;
  } else if constexpr (kDistance == 6) {
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, at, 4);
    std::memcpy(&high, at + 4, 2);
    return low | std::uint64_t{high} << 32;
  } else {
    static_assert(kDistance == 2 || kDistance == 4 || kDistance == 8);
    std::conditional_t<kDistance == 2, std::uint16_t, std::conditional_t<kDistance == 4, std::uint32_t, std::uint64_t>>
        bits;
    std::memcpy(&bits, at, kDistance);
    return bits;
  }
}

template <std::size_t kDistance>
__m128i loadPixel(const std::uint8_t* at) {
  return _mm_cvtsi64_si128(static_cast<long long>(pixelBits<kDistance>(at)));
}

template <std::size_t kDistance>
void storePixel(std::uint8_t* at, __m128i pixel) {
  const auto bits = static_cast<std::uint64_t>(_mm_cvtsi128_si64(pixel));
  if constexpr (kDistance == 3) {
    const auto low = static_cast<std::uint16_t>(bits);
    std::memcpy(at, &low, 2);
    at[2] = static_cast<std::uint8_t>(bits >> 16);
  } else if constexpr (kDistance == 6) {
    const auto low = static_cast<std::uint32_t>(bits);
    const auto high = static_cast<std::uint16_t>(bits >> 32);
    std::memcpy(at, &low, 4);
    std::memcpy(at + 4, &high, 2);
  } else {
    std::memcpy(at, &bits, kDistance);
  }
}

void upRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t) {
  std::size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
  }
  for (; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
}

template <std::size_t kDistance>
void subPixels(std::uint8_t* row, std::size_t bytes) {
  __m128i left = _mm_setzero_si128();
  for (std::size_t i = 0; i < bytes; i += kDistance) {
    left = _mm_add_epi8(loadPixel<kDistance>(row + i), left);
    storePixel<kDistance>(row + i, left);
  }
}

template <std::size_t kDistance>
void averagePixels(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes) {
  const __m128i ones = _mm_set1_epi8(1);
  __m128i left = _mm_setzero_si128();
  for (std::size_t i = 0; i < bytes; i += kDistance) {
    const __m128i above = loadPixel<kDistance>(prior + i);
    // The rounded-up mean less the bit it rounded up by.
    const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), ones));
    left = _mm_add_epi8(loadPixel<kDistance>(row + i), mean);
    storePixel<kDistance>(row + i, left);
  }
}

__m128i absolute16(__m128i value) { return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value)); }

__m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// Paeth's predictor in 16-bit lanes holding bytes: whichever of left,
// above and upper left is nearest left + above - upper left, ties going to
// left, then to above.
__m128i paethPredictor(__m128i left, __m128i above, __m128i upperLeft) {
  const __m128i aboveLessCorner = _mm_sub_epi16(above, upperLeft);
  const __m128i leftLessCorner = _mm_sub_epi16(left, upperLeft);
  const __m128i leftDistance = absolute16(aboveLessCorner);
  const __m128i aboveDistance = absolute16(leftLessCorner);
  const __m128i cornerDistance = absolute16(_mm_add_epi16(aboveLessCorner, leftLessCorner));
  const __m128i notLeft =
      _mm_or_si128(_mm_cmpgt_epi16(leftDistance, aboveDistance), _mm_cmpgt_epi16(leftDistance, cornerDistance));
  const __m128i notAbove = _mm_cmpgt_epi16(aboveDistance, cornerDistance);
  return select(notLeft, select(notAbove, upperLeft, above), left);
}

// Left and upper left start at zero, which makes the first pixel's
// predictor the byte above, as the filter defines it. The rebuilt pixel
// stays in 16-bit lanes for the next one, so that the chain from one pixel
// to the next holds only the distances, two comparisons and the selection.
template <std::size_t kDistance>
void paethPixels(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  __m128i left = zero, upperLeft = zero;
  for (std::size_t i = 0; i < bytes; i += kDistance) {
    const __m128i above = _mm_unpacklo_epi8(loadPixel<kDistance>(prior + i), zero);
    const __m128i filtered = _mm_unpacklo_epi8(loadPixel<kDistance>(row + i), zero);
    const __m128i predictor = paethPredictor(left, above, upperLeft);
    left = _mm_and_si128(_mm_add_epi16(filtered, predictor), lowBytes);
    storePixel<kDistance>(row + i, _mm_packus_epi16(left, left));
    upperLeft = above;
  }
}

// Runs `perPixel` with the distance as a constant for pixels of 2 bytes
// or more; false for single bytes, which keep the plain routines.
template <typename PerPixel>
bool byDistance(std::size_t distance, PerPixel&& perPixel) {
  switch (distance) {
    case 2: perPixel(std::integral_constant<std::size_t, 2>{}); return true;
    case 3: perPixel(std::integral_constant<std::size_t, 3>{}); return true;
    case 4: perPixel(std::integral_constant<std::size_t, 4>{}); return true;
    case 6: perPixel(std::integral_constant<std::size_t, 6>{}); return true;
    case 8: perPixel(std::integral_constant<std::size_t, 8>{}); return true;
    default: return false;
  }
}

void subRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance) {
  if (!byDistance(distance, [&](auto constant) { subPixels<decltype(constant)::value>(row, bytes); })) {
    plainPngFilterKernels().sub(row, prior, bytes, distance);
  }
}

void averageRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance) {
  if (!byDistance(distance, [&](auto constant) { averagePixels<decltype(constant)::value>(row, prior, bytes); })) {
    plainPngFilterKernels().average(row, prior, bytes, distance);
  }
}

void paethRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance) {
  if (!byDistance(distance, [&](auto constant) { paethPixels<decltype(constant)::value>(row, prior, bytes); })) {
    plainPngFilterKernels().paeth(row, prior, bytes, distance);
  }
}

template <int kFilter>
__m128i predictorOf(__m128i left, __m128i above, __m128i upperLeft) {
  const __m128i zero = _mm_setzero_si128();
  if constexpr (kFilter == 0) {
    return zero;
  } else if constexpr (kFilter == 1) {
    return left;
  } else if constexpr (kFilter == 2) {
    return above;
  } else if constexpr (kFilter == 3) {
    return _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), _mm_set1_epi8(1)));
  } else {
    const __m128i low = paethPredictor(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(above, zero),
                                       _mm_unpacklo_epi8(upperLeft, zero));
    const __m128i high = paethPredictor(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(above, zero),
                                        _mm_unpackhi_epi8(upperLeft, zero));
    return _mm_packus_epi16(low, high);
  }
}

// The cost is checked after every 16 bytes, and the plain routine filters
// the last few bytes with what is left of the limit.
template <int kFilter>
std::uint64_t filterRgbRowBy(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::uint8_t* out,
                             std::uint64_t limit) {
  constexpr std::size_t kDistance = 3;
  const __m128i zero = _mm_setzero_si128();
  auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  std::uint64_t cost = 0;
  std::size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i filtered = _mm_sub_epi8(
        load(row + i), predictorOf<kFilter>(load(row + i - kDistance), load(prior + i), load(prior + i - kDistance)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), filtered);
    // A byte's magnitude as a signed value is the smaller of it and its negation.
    const __m128i sums = _mm_sad_epu8(_mm_min_epu8(filtered, _mm_sub_epi8(zero, filtered)), zero);
    cost += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    if (cost >= limit) return limit;
  }
  return cost + plainPngFilterKernels().filterRgbRow(kFilter, row + i, prior + i, bytes - i, out + i, limit - cost);
}

std::uint64_t filterRgbRow(int filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes,
                           std::uint8_t* out, std::uint64_t limit) {
  switch (filter) {
    case 0: return filterRgbRowBy<0>(row, prior, bytes, out, limit);
    case 1: return filterRgbRowBy<1>(row, prior, bytes, out, limit);
    case 2: return filterRgbRowBy<2>(row, prior, bytes, out, limit);
    case 3: return filterRgbRowBy<3>(row, prior, bytes, out, limit);
    default: return filterRgbRowBy<4>(row, prior, bytes, out, limit);
  }
}

}  // namespace

const PngFilterKernels& sse2PngFilterKernels() {
  static constexpr PngFilterKernels kernels{subRow, upRow, averageRow, paethRow, filterRgbRow};
  return kernels;
}

}  // namespace zet::still
