/*
 * Works out where a block may move and runs the motion search; the search itself lies in the
 * chosen kernels.
 */
#include "movramake/blocks/motion_search.h"

#include <algorithm>

#include "movramake/dsp/motion_search_kernels.h"

namespace movra {

OffsetRange motionOffsets(std::uint32_t position, std::uint32_t size, int range) {
  const int here = static_cast<int>(position);
  // Example: position 4, size 64, range 15 gives low max(-15, -4) = -4 and high min(15, 64 - 4 -
  // 8) = 15.
  return {std::max(-range, -here), std::min(range, static_cast<int>(size) - here - 8)};
}

MotionVector searchMotion(const MotionSearchArea& area, std::uint32_t x, std::uint32_t y,
                          const std::uint8_t* source) {
  return motionSearchKernels().search(area, x, y, source);
}

}  // namespace movra
