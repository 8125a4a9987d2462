// PNG's row filters: undoing them, the serial heart of PNG decoding, and
// applying them to the writer's RGB rows. Every variant gives the plain
// version's results exactly; one table is chosen per process from the
// processor's features (zetutil/media/still/dsp/kernel_dispatch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"

namespace zet::still {

struct PngFilterKernels {
  // Each rebuilds `bytes` bytes of `row` in place from their filtered
  // values, with `prior` the row above after its own unfiltering (a row of
  // zeros above a pass's first row) and `distance` the whole bytes per
  // pixel, 1 to 8, at which a byte's left neighbour lies; `bytes` is a whole
  // number of pixels.
  using Unfilter = void (*)(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance);
  Unfilter sub;      // + left
  Unfilter up;       // + above
  Unfilter average;  // + (left + above) / 2, rounded down
  Unfilter paeth;    // + whichever of left, above and upper left is nearest left + above - upper left

  // Filters `bytes` bytes of a row of 3-byte pixels by filter `filter`
  // (0 None to 4 Paeth) into `out`; `row` and `prior` (the row above, or
  // zeros) are each preceded by 3 zero bytes, the first pixel's left
  // neighbours. Returns the sum of the outputs taken as signed values, the
  // usual measure of how well a row compresses, or `limit` once the sum
  // reaches `limit`: the filter can then no longer be the cheapest, and
  // `out` is left incomplete.
  std::uint64_t (*filterRgbRow)(int filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes,
                                std::uint8_t* out, std::uint64_t limit);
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
