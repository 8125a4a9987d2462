#include "zetutil/media/input/pipeline/median_denoise.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zet {
namespace {

struct Sorted3 {
  std::uint8_t low, middle, high;
};

Sorted3 sort3(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const std::uint8_t low = std::min(a, b), high = std::max(a, b);
  return {std::min(low, c), std::max(low, std::min(high, c)), std::max(high, c)};
}

// Of three columns each sorted, the median of all nine is the median of the
// largest low, the median middle and the smallest high.
std::uint8_t median9(Sorted3 left, Sorted3 centre, Sorted3 right) {
  const std::uint8_t low = std::max({left.low, centre.low, right.low});
  const std::uint8_t middle = sort3(left.middle, centre.middle, right.middle).middle;
  const std::uint8_t high = std::min({left.high, centre.high, right.high});
  return sort3(low, middle, high).middle;
}

}  // namespace

void medianDenoise(const std::uint32_t* source, std::uint32_t* destination, std::uint32_t width,
                   std::uint32_t height) {
  const std::size_t rowBytes = 4 * std::size_t{width};
  const auto* in = reinterpret_cast<const std::uint8_t*>(source);
  auto* out = reinterpret_cast<std::uint8_t*>(destination);
  if (width < 3 || height < 3) {
    std::memcpy(out, in, rowBytes * height);
    return;
  }
  std::memcpy(out, in, rowBytes);
  std::memcpy(out + (height - 1) * rowBytes, in + (height - 1) * rowBytes, rowBytes);
  // Byte by byte along the row: each channel's neighbours lie 4 bytes to
  // either side, so one loop serves all four channels.
  for (std::uint32_t y = 1; y + 1 < height; ++y) {
    const std::uint8_t* above = in + (y - 1) * rowBytes;
    const std::uint8_t* row = above + rowBytes;
    const std::uint8_t* below = row + rowBytes;
    std::uint8_t* target = out + y * rowBytes;
    std::memcpy(target, row, 4);
    std::memcpy(target + rowBytes - 4, row + rowBytes - 4, 4);
    for (std::size_t i = 4; i + 4 < rowBytes; ++i) {
      target[i] = median9(sort3(above[i - 4], row[i - 4], below[i - 4]), sort3(above[i], row[i], below[i]),
                          sort3(above[i + 4], row[i + 4], below[i + 4]));
    }
  }
}

}  // namespace zet
