#include "movramake/blocks/motion_search.h"

#include <algorithm>

#include "movramake/dsp/motion_search_kernels.h"
#include "zetutil/movra/format/block_types.h"

namespace movra {

OffsetRange motionOffsets(std::uint32_t position, std::uint32_t size) {
  const int here = static_cast<int>(position);
  return {std::max(-zet::kMotionRange, -here), std::min(zet::kMotionRange, static_cast<int>(size) - here - 8)};
}

MotionVector searchMotion(const MotionSearchArea& area, std::uint32_t x, std::uint32_t y,
                          const std::uint8_t* source) {
  return motionSearchKernels().search(area, x, y, source);
}

}  // namespace movra
