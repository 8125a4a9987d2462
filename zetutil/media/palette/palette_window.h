// Where the delivered window of a record lies over a picture it fetched.
#pragma once

#include "zetutil/media/input/gfile_record.h"
#include "zetutil/media/palette/colour_histogram.h"

namespace zet {

// The visible part of `picture` through the record's window spans, and the
// window's pixels outside it. A picture smaller than its spans (a reader
// that delivered less than it announced) shows nothing.
VisibleWindow visibleWindowOf(const GFileState& state, const FrameView& picture);

}  // namespace zet
