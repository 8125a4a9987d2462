// Delivering the next output frame of an open source: the progress line,
// the rate converter with its fetches, the pipeline stages and the copy of
// the visible window into the delivered-frame buffer.
#pragma once

#include "zetutil/media/input/gfile_record.h"
#include "zetutil/media/input/pipeline/colour_filters.h"

namespace zet {

struct FrameFilters {
  std::uint32_t smoothing = 0;  // low 16 bits horizontal, high 16 bits vertical, 25600 = 100 %
  ColourFilterSettings colours;
};

// 1 when a frame was delivered, 0 when the callback asked to stop.
std::int32_t deliverNextFrame(GFile* file, const FrameFilters& filters);

}  // namespace zet
