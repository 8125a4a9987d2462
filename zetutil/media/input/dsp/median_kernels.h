// The 3 x 3 median of de-noising, byte by byte along a row of 32-bit
// pixels: each channel's neighbours lie 4 bytes to either side, so one
// routine serves all four channels. Every variant gives the plain
// version's bytes; one table is chosen per process from the processor's
// features (zetutil/media/input/dsp/kernel_dispatch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"

namespace zet {

struct MedianKernels {
  // Writes out[i], for 4 <= i < bytes - 4, as the median of the nine bytes
  // at i - 4, i and i + 4 of `above`, `row` and `below`; `bytes` (4 x the
  // width, at least 12) is the length of each row. Bytes of `out` outside
  // that range are left alone.
  void (*medianRow)(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, std::uint8_t* out,
                    std::size_t bytes);
};

const MedianKernels& plainMedianKernels();
const MedianKernels& sse2MedianKernels();
const MedianKernels& avx2MedianKernels();

const platform::SimdVariants<MedianKernels>& medianKernelVariants();
const MedianKernels& chosenMedianKernels();

inline const MedianKernels& medianKernels() {
  static const MedianKernels& chosen = chosenMedianKernels();
  return chosen;
}

}  // namespace zet
