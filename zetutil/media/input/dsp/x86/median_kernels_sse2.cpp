// Sixteen bytes at a time; the last few of a row go through the plain routine.
#include <emmintrin.h>

#include "zetutil/media/input/dsp/median_kernels.h"
#include "zetutil/media/input/dsp/x86/median_of_nine.h"

namespace zet {
namespace {

struct Sse2Bytes {
  using Value = __m128i;
  static Value min(Value a, Value b) { return _mm_min_epu8(a, b); }
  static Value max(Value a, Value b) { return _mm_max_epu8(a, b); }
};

__m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void medianRow(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, std::uint8_t* out,
               std::size_t bytes) {
  std::size_t i = 4;
  for (; i + 16 + 4 <= bytes; i += 16) {
    const __m128i median = medianOfNine<Sse2Bytes>({load(above + i - 4), load(row + i - 4), load(below + i - 4)},
                                                   {load(above + i), load(row + i), load(below + i)},
                                                   {load(above + i + 4), load(row + i + 4), load(below + i + 4)});
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), median);
  }
  // The plain routine starts at its fourth byte: hand it the rest from 4 bytes back.
  plainMedianKernels().medianRow(above + i - 4, row + i - 4, below + i - 4, out + i - 4, bytes - i + 4);
}

}  // namespace

const MedianKernels& sse2MedianKernels() {
  static const MedianKernels kernels{medianRow};
  return kernels;
}

}  // namespace zet
