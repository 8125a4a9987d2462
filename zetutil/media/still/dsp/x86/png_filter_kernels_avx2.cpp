// Only unfiltering Up has no dependence along the row, so only Up gains
// from 32-byte registers; the other routines are the SSE2 ones.
#include <immintrin.h>

#include "zetutil/media/still/dsp/png_filter_kernels.h"

namespace zet::still {
namespace {

void upRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance) {
  std::size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i sum = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prior + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), sum);
  }
  sse2PngFilterKernels().up(row + i, prior + i, bytes - i, distance);
}

}  // namespace

const PngFilterKernels& avx2PngFilterKernels() {
  static const PngFilterKernels kernels{sse2PngFilterKernels().sub, upRow, sse2PngFilterKernels().average,
                                        sse2PngFilterKernels().paeth, sse2PngFilterKernels().filterRgbRow};
  return kernels;
}

}  // namespace zet::still
