/*
 * The plain motion search: it tries every offset in the allowed rows and columns with the bounded
 * SAD, keeps the first offset in visiting order with the smallest sum, and stops at the first
 * exact match.
 */
#include "movramake/dsp/block_sad.h"
#include "movramake/dsp/motion_search_kernels.h"

namespace movra {
namespace {

// 0, 1, ..., high, then low, low + 1, ..., -1.
template <typename Visit>
bool visitOffsets(const OffsetRange& range, Visit&& visit) {
  // A false from `visit` stops the walk at once and is returned, so the inner walk can also end
  // the outer one.
  for (int d = 0; d <= range.high; ++d) {
    if (!visit(d)) return false;
  }
  for (int d = range.low; d < 0; ++d) {
    if (!visit(d)) return false;
  }
  return true;
}

MotionVector searchMotionInOrder(const MotionSearchArea& area, std::uint32_t x, std::uint32_t y,
                                 const std::uint8_t* source) {
  const OffsetRange rows = motionOffsets(y, area.height, area.range);
  const OffsetRange columns = motionOffsets(x, area.width, area.range);
  const auto sadBounded = sadKernels().sadBounded;
  // Larger than any 64-sample SAD (at most 64 x 255), so the first offset visited always replaces
  // it.
  std::uint32_t best = 0x7FFFFFF;
  MotionVector vector;
  visitOffsets(rows, [&](int dy) {
    return visitOffsets(columns, [&](int dx) {
      const std::uint8_t* candidate = area.reference + static_cast<std::ptrdiff_t>(y + dy) * area.pitch + x + dx;
      // With `best` as the limit the SAD may stop early; such a partial sum is already above
      // `best`, so it never wins.
      const std::uint32_t sad = sadBounded(candidate, area.pitch, source, best);
      // Strict less-than keeps the earlier offset in visiting order when two sums tie.
      if (sad < best) {
        best = sad;
        vector = {static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy)};
      }
      return best != 0;  // nothing beats an exact match
    });
  });
  return vector;
}

constexpr MotionSearchKernels kPlain = {searchMotionInOrder};

}  // namespace

const MotionSearchKernels& plainMotionSearchKernels() { return kPlain; }

}  // namespace movra
