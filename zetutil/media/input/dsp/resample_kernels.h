// The resampler's weighted sums: a source row filtered horizontally into
// the row cache, and the cache filtered vertically into 32-bit pixels. The
// channels are doubles and every variant adds each channel's products in
// the taps' order, so all give the plain version's results exactly; one
// table is chosen per process from the processor's features
// (zetutil/media/input/dsp/kernel_dispatch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"

namespace zet {

// One axis of a resampler: destination sample i takes the source samples
// index[start[i]] .. index[start[i + 1] - 1] with the weights of the same
// positions, in that order.
struct ResampleTaps {
  const std::uint32_t* start;
  const std::uint32_t* index;
  const double* weight;
};

struct ResampleKernels {
  // Filters one row of 32-bit pixels (B, G, R, A bytes) for destination
  // columns `first` .. `first + columns - 1`, writing 4 doubles per column
  // (blue, green, red, alpha) to `out`.
  void (*filterRow)(const std::uint8_t* sourceRow, const ResampleTaps& taps, std::uint32_t first,
                    std::uint32_t columns, double* out);
  // Filters `columns` cached columns for destination row `row`: the cache
  // holds 4 doubles per column, `cacheStride` doubles per source row.
  // Each channel converts back as: <= 0 gives 0, >= 254.5 gives 255, else
  // the sum plus 0.499999 (single precision) truncated.
  void (*filterCache)(const double* cache, std::size_t cacheStride, const ResampleTaps& taps, std::uint32_t row,
                      std::uint32_t columns, std::uint32_t* out);
};

const ResampleKernels& plainResampleKernels();
const ResampleKernels& sse2ResampleKernels();
const ResampleKernels& avx2ResampleKernels();

const platform::SimdVariants<ResampleKernels>& resampleKernelVariants();
const ResampleKernels& chosenResampleKernels();

inline const ResampleKernels& resampleKernels() {
  static const ResampleKernels& chosen = chosenResampleKernels();
  return chosen;
}

}  // namespace zet
