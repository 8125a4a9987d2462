// 8-bit delivery: the palette work of one delivered frame (the source's
// palette taken, or palettes built from the coming frames) and the window
// written as palette indices.
#pragma once

#include "zetutil/media/input/gfile_get.h"
#include "zetutil/media/input/gfile_record.h"

namespace zet {

// Delivers `next` in 8 bits into the record's delivered frame and sets
// `palette` and `palette_changed`. False when the palette source cannot be
// opened ("Error opening palette graphics file." at level 2).
bool deliverIndexedFrame(GFileState& state, const NextPicture& next, const FrameFilters& filters);

// Back to the state after open: the next frame builds or takes a palette
// afresh, the rotation starts at the palette start.
void resetPaletteWork(GFileState& state);

}  // namespace zet
