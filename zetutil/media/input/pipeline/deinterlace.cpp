#include "zetutil/media/input/open_flags.h"
#include "zetutil/media/input/pipeline/deinterlace.h"

#include <cstddef>
#include <cstring>

namespace zet {
namespace {

// Per channel, alpha included: (3 x kept + other) / 4, rounded down. Two
// channels at a time in 16-bit lanes, where the sum (at most 1020) fits.
std::uint32_t mixed(std::uint32_t kept, std::uint32_t other) {
  constexpr std::uint32_t kLanes = 0x00FF00FFu;
  const std::uint32_t blueRed = ((3 * (kept & kLanes) + (other & kLanes)) >> 2) & kLanes;
  const std::uint32_t greenAlpha = ((3 * ((kept >> 8) & kLanes) + ((other >> 8) & kLanes)) >> 2) & kLanes;
  return blueRed | (greenAlpha << 8);
}

// Per channel, alpha included: (a + b) / 2, rounded down, without carries
// from one channel into the next.
std::uint32_t average(std::uint32_t a, std::uint32_t b) { return (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1); }

}  // namespace

bool deinterlaces(std::uint32_t flags, std::uint32_t height) {
  return (flags & (kOpenEvenLines | kOpenOddLines)) != 0 && height >= 2;
}

bool blendOnly(std::uint32_t flags) {
  return (flags & (kOpenEvenLines | kOpenOddLines | kOpenBlendFields)) == kOpenBlendFields;
}

void deinterlace(const std::uint32_t* source, std::uint32_t* destination, std::uint32_t width, std::uint32_t height,
                 std::uint32_t flags) {
  const std::uint32_t firstKept = (flags & kOpenOddLines) != 0 ? 1 : 0;
  const std::uint32_t keptRows = (height - firstKept + 1) / 2;
  const bool blend = (flags & kOpenBlendFields) != 0;
  const std::size_t rowPixels = width;
  auto sourceRow = [&](std::uint32_t y) { return source + y * rowPixels; };
  auto outRow = [&](std::uint32_t y) { return destination + y * rowPixels; };

  // Kept row i goes to output row 2i; without blend it is a plain copy.
  for (std::uint32_t i = 0; i < keptRows; ++i) {
    const std::uint32_t r = firstKept + 2 * i;
    std::uint32_t* out = outRow(2 * i);
    if (!blend) {
      std::memcpy(out, sourceRow(r), 4 * rowPixels);
      continue;
    }
    const std::uint32_t* kept = sourceRow(r);
    const std::uint32_t* other = sourceRow(r + 1 < height ? r + 1 : r - 1);
    for (std::size_t x = 0; x < rowPixels; ++x) out[x] = mixed(kept[x], other[x]);
  }
  const std::uint32_t lastKeptRow = 2 * (keptRows - 1);
  for (std::uint32_t y = 1; y < lastKeptRow; y += 2) {
    const std::uint32_t* above = outRow(y - 1);
    const std::uint32_t* below = outRow(y + 1);
    std::uint32_t* out = outRow(y);
    for (std::size_t x = 0; x < rowPixels; ++x) out[x] = average(above[x], below[x]);
  }
  // The even field of an even height, and the odd field (moved up by one
  // row), leave rows below the last kept one: it repeats there.
  for (std::uint32_t y = lastKeptRow + 1; y < height; ++y) std::memcpy(outRow(y), outRow(lastKeptRow), 4 * rowPixels);
}

}  // namespace zet
