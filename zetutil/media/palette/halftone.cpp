/*
 * Converts the visible window into packed 24-bit rows, then replaces each inner pixel whose 3 x 3
 * neighbourhood is neither dark, flat nor an edge by an ordered dither of its channels to 16-level
 * steps. The threshold matrix is walked by a position that changes once per pixel and once per
 * row. Neighbourhoods are read from an unmodified copy, so dithered pixels never feed into later
 * decisions.
 */
#include "zetutil/media/palette/halftone.h"

#include <algorithm>

#include "zetutil/media/input/pipeline/pixel_access.h"

namespace zet {

const std::uint8_t kHalftoneThresholds[64] = {
    0, 11, 3, 14, 1, 12, 3, 15,   //
    8, 4, 11, 7, 8, 5, 11, 7,     //
    2, 13, 1, 12, 2, 14, 2, 13,   //
    9, 6, 8, 5, 10, 6, 9, 5,      //
    0, 12, 3, 15, 0, 12, 3, 14,   //
    8, 4, 11, 7, 8, 4, 11, 7,     //
    2, 14, 1, 13, 2, 14, 1, 13,   //
    10, 6, 9, 5, 10, 6, 9, 5,     //
};

namespace {

// The pattern position at the start of a frame.
constexpr int kFirstPosition = 56;

std::uint8_t dithered(std::uint8_t channel, std::uint8_t threshold) {
  // Example: channel 90 has high nibble 5 and low nibble 10; threshold 7 is below 10, giving 16 x
  // 6 = 96, while threshold 11 gives 80. Channel 255 with threshold 0 gives 256, which is clamped
  // to 255.
  const unsigned value = 16u * ((channel >> 4) + (threshold < (channel & 15) ? 1u : 0u));
  return static_cast<std::uint8_t>(std::min(value, 255u));
}

}  // namespace

FrameView halftoneWindow(const FrameView& frame, const VisibleWindow& window, std::vector<std::uint8_t>& out) {
  const std::uint32_t width = window.width, height = window.height;
  const std::size_t rowBytes = std::size_t{width} * 3;
  out.resize(rowBytes * height + 1);
  // The window first as 24-bit rows; the dither reads these untouched
  // copies for its neighbourhoods and writes the output in place after.
  const PixelAccessor read = pixelAccessorFor(frame.depth);
  // A separate copy is needed because out is overwritten in place while neighbourhoods are still
  // being read.
  std::vector<std::uint8_t> source(rowBytes * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = frame.row(window.y + y);
    std::uint8_t* to = source.data() + y * rowBytes;
    for (std::uint32_t x = 0; x < width; ++x, to += 3) {
      const std::uint32_t pixel = read(row, window.x + x, frame.palette);
      // The accessor's 0xRRGGBB value is stored low byte first, so each pixel is laid out as blue,
      // green, red.
      to[0] = static_cast<std::uint8_t>(pixel);
      to[1] = static_cast<std::uint8_t>(pixel >> 8);
      to[2] = static_cast<std::uint8_t>(pixel >> 16);
    }
  }
  // This copy is the final output for the outer rows and columns and for every pixel skipped
  // below.
  std::copy(source.begin(), source.end(), out.begin());

  // Per column the minimum and maximum of the three rows around the one
  // being dithered, then of three columns: the neighbourhood in two passes.
  std::vector<std::uint8_t> columnLow(rowBytes), columnHigh(rowBytes);
  int position = kFirstPosition;
  // The first and last rows are never dithered; when height is below 3, the loop does not run and
  // the output is a plain copy.
  for (std::uint32_t y = 1; y + 1 < height; ++y) {
    // p & 7 selects the matrix column for the whole row and steps down by one per row, wrapping 0
    // to 7. For example, 56 becomes 63, which is column 7.
    if (position % 8 == 0) position += 8;
    position -= 1;
    const std::uint8_t* above = source.data() + (y - 1) * rowBytes;
    const std::uint8_t* here = above + rowBytes;
    const std::uint8_t* below = here + rowBytes;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      columnLow[i] = std::min({above[i], here[i], below[i]});
      columnHigh[i] = std::max({above[i], here[i], below[i]});
    }
    std::uint8_t* to = out.data() + y * rowBytes;
    for (std::uint32_t x = 1; x + 1 < width; ++x) {
      // Subtracting 8, and adding 64 on wrapping, moves one matrix row per pixel while keeping the
      // column. For example, 63 becomes 55, then 47.
      position -= 8;
      if (position < 0) position += 64;
      const std::size_t at = 3 * std::size_t{x};
      std::uint8_t high[3];
      int spread = 0;
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = at + c;
        // The maximum of three column maxima is the maximum over the 3 x 3 block; spread sums the
        // per-channel ranges.
        high[c] = std::max({columnHigh[i - 3], columnHigh[i], columnHigh[i + 3]});
        spread += high[c] - std::min({columnLow[i - 3], columnLow[i], columnLow[i + 3]});
      }
      if (high[0] < 32 && high[1] < 32 && high[2] < 32) continue;
      if (spread <= 4 || spread >= 16) continue;
      const std::uint8_t threshold = kHalftoneThresholds[position];
      for (int c = 0; c < 3; ++c) to[at + c] = dithered(here[at + c], threshold);
    }
  }
  // The returned view has pitch rowBytes, depth 24 and no palette, and it points into out, so it
  // is valid only while out is neither resized nor freed.
  return FrameView{out.data(), static_cast<std::ptrdiff_t>(rowBytes), width, height, 24, nullptr};
}

}  // namespace zet
