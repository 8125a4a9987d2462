/*
 * Picks the colour converter once per process: AVX2 if the processor reports it, else SSE2, else
 * plain.
 */
#include "platform/cpu.h"
#include "zetutil/movra/dsp/yuv_row_converter.h"

namespace zet {

YuvRowsConverter bestColourRowsConverter() {
  // The choice is made on the first call, and later calls reuse it.
  static const YuvRowsConverter best = [] {
    const platform::CpuFeatures& features = platform::cpuFeatures();
    if (features.avx2) return convertColourRowsAvx2;
    if (features.sse2) return convertColourRowsSse2;
    return convertColourRowsPlain;
  }();
  return best;
}

}  // namespace zet
