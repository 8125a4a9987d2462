// Undoing PNG's row filters, the serial heart of PNG decoding. Each routine
// rebuilds `bytes` bytes of `row` in place from their filtered values, with
// `prior` the row above after its own unfiltering (a row of zeros above a
// pass's first row) and `distance` the whole bytes per pixel, 1 to 8, at
// which a byte's left neighbour lies; `bytes` is a whole number of pixels. Every variant gives the plain
// version's bytes exactly; one table is chosen per process from the
// processor's features (zetutil/media/still/dsp/kernel_dispatch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"

namespace zet::still {

struct PngFilterKernels {
  using Unfilter = void (*)(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance);
  Unfilter sub;      // + left
  Unfilter up;       // + above
  Unfilter average;  // + (left + above) / 2, rounded down
  Unfilter paeth;    // + whichever of left, above and upper left is nearest left + above - upper left
};

const PngFilterKernels& plainPngFilterKernels();
const PngFilterKernels& sse2PngFilterKernels();
const PngFilterKernels& avx2PngFilterKernels();

const platform::SimdVariants<PngFilterKernels>& pngFilterKernelVariants();
const PngFilterKernels& chosenPngFilterKernels();

inline const PngFilterKernels& pngFilterKernels() {
  static const PngFilterKernels& chosen = chosenPngFilterKernels();
  return chosen;
}

}  // namespace zet::still
