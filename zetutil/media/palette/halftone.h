// Adaptive ordered dither before 8-bit mapping: gentle gradients, where a
// palette would show bands, get a fine pattern of the two nearest 16-level
// values; flat areas, hard edges and dark areas stay as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "zetutil/media/input/pipeline/frame_view.h"
#include "zetutil/media/palette/colour_histogram.h"

namespace zet {

// The threshold matrix, read at position p as row p >> 3, column p & 7.
extern const std::uint8_t kHalftoneThresholds[64];

// Dithers the visible window of `frame` into `out` as packed 24-bit rows
// (blue, green, red) of the window's width, and returns the view of it.
// The outer rows and columns are copied; every other pixel is copied when
// its 3 x 3 neighbourhood is dark (every channel's maximum below 32), flat
// (the channels' ranges sum to at most 4) or an edge (at least 16), and
// otherwise each channel c becomes 16 x (c >> 4), plus 16 when the threshold
// is below c & 15 (256 written as 255).
FrameView halftoneWindow(const FrameView& frame, const VisibleWindow& window, std::vector<std::uint8_t>& out);

}  // namespace zet
