// A fetched source frame as the input pipeline reads it: wherever the reader
// left the picture, in the reader's own depth, rows top-down through a signed
// stride so that bottom-up bitmaps need no copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zet {

struct FrameView {
  const std::uint8_t* firstRow;   // the top row of the picture
  std::ptrdiff_t rowStride;       // bytes from one row to the next one down (negative for bottom-up bitmaps)
  std::uint32_t width, height;
  std::uint32_t depth;            // 1..8 (palette indices), 16 (5-5-5), 24 (B,G,R), 32 (B,G,R,A)
  const std::uint8_t* palette;    // 256 x (R,G,B) for depth <= 8, else null

  const std::uint8_t* row(std::uint32_t y) const { return firstRow + static_cast<std::ptrdiff_t>(y) * rowStride; }
};

}  // namespace zet
