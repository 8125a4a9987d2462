#include "zetutil/movra/reader/frame_sets.h"

#include "zetutil/core/pixel_limit.h"
#include "zetutil/movra/reader/allocation_planner.h"
#include "zetutil/movra/reader/reader_last_error.h"

namespace zet {

// Two sets, so that a frame that fails half-way never touches the picture
// on show. The limit counts display pixels: that is what callers copy the
// picture into, and never fewer than the coded ones.
bool prepareFrameSets(MovraReader& reader) {
  if (reader.frame_set_block) return true;
  if (!pixelsWithinLimit(reader.display_width, reader.display_height)) {
    setReaderLastError(kPictureTooLarge);
    return false;
  }
  const bool alpha = (reader.flags & kOpenDecodeAlpha) != 0;
  const std::uint64_t lumaBytes = std::uint64_t{reader.luma_pitch} * reader.luma_rows;
  const std::uint64_t setBytes = lumaBytes + 2 * std::uint64_t{reader.chroma_pitch} * reader.chroma_rows;
  AllocationPlan plan;
  std::uint64_t sets[2];
  std::uint64_t alphaPlanes[2] = {};
  for (std::uint64_t& set : sets) set = plan.reserve(setBytes);
  if (alpha) {
    for (std::uint64_t& plane : alphaPlanes) plane = plan.reserve(lumaBytes);
  }
  auto* block = static_cast<std::uint8_t*>(plan.allocate());
  if (!block) {
    setReaderLastError(kOutOfMemory);
    return false;
  }
  reader.frame_set_block = block;
  for (int i = 0; i < 2; ++i) {
    reader.planes[i] = block + sets[i];
    if (alpha) reader.alpha_planes[i] = block + alphaPlanes[i];
  }
  return true;
}

}  // namespace zet
