// How often each 6-bit colour occurs in the frames analysed for a palette.
#pragma once

#include <cstdint>
#include <vector>

#include "zetutil/media/input/pipeline/frame_view.h"

namespace zet {

// The part of a frame seen through the delivered window: picture columns
// x..x + width - 1 and rows y..y + height - 1, and how many pixels of the
// window lie outside the picture (they show black).
struct VisibleWindow {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  std::uint64_t outsidePixels = 0;
};

class ColourHistogram {
 public:
  // 2^18 counts, indexed like the colour cache. Counts are 64-bit: many
  // large frames overflow 32 bits.
  ColourHistogram() : counts_(std::size_t{1} << 18, 0) {}

  // Counts the visible part of `frame` at each pixel's 6-bit colour (16-bit
  // pixels at their 5 bits shifted up by one, palette pixels through their
  // palette entry) and the window's outside pixels as black.
  void countWindow(const FrameView& frame, const VisibleWindow& window);

  std::vector<std::uint64_t>& counts() { return counts_; }
  const std::vector<std::uint64_t>& counts() const { return counts_; }

 private:
  std::vector<std::uint64_t> counts_;
};

}  // namespace zet
