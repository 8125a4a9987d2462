/*
 * The reference median row: each byte from 4 to bytes - 5 is the median of nine, found with plain
 * unsigned minimum and maximum. The other variants must match its output.
 */
#include <algorithm>

#include "zetutil/media/input/dsp/median_kernels.h"
#include "zetutil/media/input/dsp/x86/median_of_nine.h"

namespace zet {
namespace {

struct ScalarBytes {
  using Value = unsigned;
  static Value min(Value a, Value b) { return std::min(a, b); }
  static Value max(Value a, Value b) { return std::max(a, b); }
};

void medianRow(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, std::uint8_t* out,
               std::size_t bytes) {
  // For 12 bytes this writes only out[4] to out[7].
  for (std::size_t i = 4; i + 4 < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>(medianOfNine<ScalarBytes>(
        {above[i - 4], row[i - 4], below[i - 4]}, {above[i], row[i], below[i]}, {above[i + 4], row[i + 4], below[i + 4]}));
  }
}

}  // namespace

const MedianKernels& plainMedianKernels() {
  static const MedianKernels kernels{medianRow};
  return kernels;
}

}  // namespace zet
