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

// 1 when a frame was delivered, 0 when the callback asked to stop or the
// palette source of 8-bit delivery could not be opened.
std::int32_t deliverNextFrame(GFile* file, const FrameFilters& filters);

// The next output frame's picture: the rate converter's fetches and the
// stages, without the progress line and without delivering it.
struct NextPicture {
  // The scaled picture (a list's: its entry's delivered frame), valid until
  // the next fetch; seen through the record's window spans.
  FrameView frame{};
  // False when nothing new was fetched (the output repeats a frame) or the
  // fetch failed: the delivered frame stays as it is.
  bool fresh = false;
  bool paletteChanged = false;
};
NextPicture advanceToNextPicture(GFileState& state, const FrameFilters& filters);

}  // namespace zet
