/*
 * Scalar resampling: filterRow weights one source row's 4-byte pixels into four doubles per output
 * column, and filterCache weights rows of such doubles into packed 32-bit pixels. Taps are grouped
 * per output, so entries start[i] up to start[i+1] of index and weight belong to output i.
 */
#include <cstring>

#include "zetutil/media/input/dsp/resample_kernels.h"

namespace zet {
namespace {

void filterRow(const std::uint8_t* sourceRow, const ResampleTaps& taps, std::uint32_t first, std::uint32_t columns,
               double* out) {
  for (std::uint32_t x = first; x < first + columns; ++x, out += 4) {
    double sum[4] = {0, 0, 0, 0};
    for (std::uint32_t t = taps.start[x]; t < taps.start[x + 1]; ++t) {
      const std::uint8_t* pixel = sourceRow + 4 * std::size_t{taps.index[t]};
      const double w = taps.weight[t];
      for (int c = 0; c < 4; ++c) sum[c] = sum[c] + w * pixel[c];
    }
    std::memcpy(out, sum, sizeof sum);
  }
}

// Rounds halves down, so 127.5 gives 127.999999 and then 127, while 127.6 gives 128; anything at
// or below 0 gives 0 and anything from 254.5 up gives 255.
std::uint32_t toChannel(double v) {
  if (v <= 0) return 0;
  if (v >= 254.5) return 255;
  return static_cast<std::uint32_t>(v + 0.499999f);
}

void filterCache(const double* cache, std::size_t cacheStride, const ResampleTaps& taps, std::uint32_t row,
                 std::uint32_t columns, std::uint32_t* out) {
  for (std::uint32_t x = 0; x < columns; ++x) {
    double sum[4] = {0, 0, 0, 0};
    for (std::uint32_t t = taps.start[row]; t < taps.start[row + 1]; ++t) {
      const double* cached = cache + taps.index[t] * cacheStride + 4 * std::size_t{x};
      const double w = taps.weight[t];
      for (int c = 0; c < 4; ++c) sum[c] = sum[c] + w * cached[c];
    }
    // Channel 0 goes to the lowest byte, so the channels keep the order they were read in.
    out[x] = toChannel(sum[0]) | (toChannel(sum[1]) << 8) | (toChannel(sum[2]) << 16) | (toChannel(sum[3]) << 24);
  }
}

}  // namespace

const ResampleKernels& plainResampleKernels() {
  static const ResampleKernels kernels{filterRow, filterCache};
  return kernels;
}

}  // namespace zet
