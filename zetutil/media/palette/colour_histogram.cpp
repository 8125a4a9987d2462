/*
 * Adds one frame's window to the histogram's 64-bit counts, each visible pixel at its 6-bit colour
 * index, and counts the window's pixels outside the picture at index 0.
 */
#include "zetutil/media/palette/colour_histogram.h"

#include "zetutil/media/input/pipeline/pixel_access.h"
#include "zetutil/media/palette/colour_cache.h"

namespace zet {
namespace {

// 8-bit pictures are counted through a table of their 256 colours.
void countIndexedRows(std::vector<std::uint64_t>& counts, const FrameView& frame, const VisibleWindow& window) {
  // Converting the 256 palette entries once makes each 8-bit pixel a single table lookup instead
  // of a palette read.
  std::uint32_t colourOf[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    const std::uint8_t* entry = frame.palette + 3 * i;
    colourOf[i] = colourIndex6(entry[0], entry[1], entry[2]);
  }
  for (std::uint32_t y = 0; y < window.height; ++y) {
    const std::uint8_t* row = frame.row(window.y + y) + window.x;
    for (std::uint32_t x = 0; x < window.width; ++x) ++counts[colourOf[row[x]]];
  }
}

}  // namespace

void ColourHistogram::countWindow(const FrameView& frame, const VisibleWindow& window) {
  // Index 0 is what colourIndex6(0, 0, 0) gives, so outside pixels are counted as black.
  counts_[0] += window.outsidePixels;
  if (frame.depth == 8) {
    countIndexedRows(counts_, frame, window);
    return;
  }
  const PixelAccessor read = pixelAccessorFor(frame.depth);
  // For a depth with no accessor, only the outside pixels from the line above are counted.
  if (!read) return;
  for (std::uint32_t y = 0; y < window.height; ++y) {
    const std::uint8_t* row = frame.row(window.y + y);
    for (std::uint32_t x = 0; x < window.width; ++x) {
      const std::uint32_t pixel = read(row, window.x + x, frame.palette);
      ++counts_[colourIndex6((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255)];
    }
  }
}

}  // namespace zet
