/*
 * Finds the part of a fetched picture that the record's window spans cover, and how many delivered
 * pixels lie outside it.
 */
#include "zetutil/media/palette/palette_window.h"

namespace zet {

VisibleWindow visibleWindowOf(const GFileState& state, const FrameView& picture) {
  const WindowSpan& columns = state.spanX;
  const WindowSpan& rows = state.spanY;
  VisibleWindow window;
  // Spans that reach past the picture leave the window at its default values.
  if (columns.first + columns.count <= picture.width && rows.first + rows.count <= picture.height) {
    window = VisibleWindow{columns.first, rows.first, columns.count, rows.count, 0};
  }
  // E.g. a 640 x 480 delivery with 600 x 400 visible leaves 307200 - 240000 = 67200 pixels
  // outside.
  window.outsidePixels = std::uint64_t{state.head.width} * state.head.height - std::uint64_t{window.width} * window.height;
  return window;
}

}  // namespace zet
