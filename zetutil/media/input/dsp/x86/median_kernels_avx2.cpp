// Thirty-two bytes at a time; the rest of a row goes through the SSE2 routine.
#include <immintrin.h>

#include "zetutil/media/input/dsp/median_kernels.h"
#include "zetutil/media/input/dsp/x86/median_of_nine.h"

namespace zet {
namespace {

// Unsigned byte minimum and maximum over 32 lanes, from which medianOfNine builds the median.
struct Avx2Bytes {
  using Value = __m256i;
  static Value min(Value a, Value b) { return _mm256_min_epu8(a, b); }
  static Value max(Value a, Value b) { return _mm256_max_epu8(a, b); }
};

__m256i load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

void medianRow(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, std::uint8_t* out,
               std::size_t bytes) {
  std::size_t i = 4;
  // Each step reads up to byte i + 35, so it needs i + 36 <= bytes. For 100 bytes it covers 4..67
  // and leaves 68..95.
  for (; i + 32 + 4 <= bytes; i += 32) {
    const __m256i median = medianOfNine<Avx2Bytes>({load(above + i - 4), load(row + i - 4), load(below + i - 4)},
                                                   {load(above + i), load(row + i), load(below + i)},
                                                   {load(above + i + 4), load(row + i + 4), load(below + i + 4)});
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), median);
  }
  // The SSE2 routine is started 4 bytes back, so its first output byte lands at i with the left
  // neighbours it needs.
  sse2MedianKernels().medianRow(above + i - 4, row + i - 4, below + i - 4, out + i - 4, bytes - i + 4);
}

}  // namespace

const MedianKernels& avx2MedianKernels() {
  static const MedianKernels kernels{medianRow};
  return kernels;
}

}  // namespace zet
