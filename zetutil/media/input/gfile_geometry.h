// Where the delivered window of an opened source lies: the scaled size of
// the source and, per axis, which part of the scaled picture shows in the
// window.
#pragma once

#include "zetutil/media/input/open_flags.h"

#include <cstdint>
#include <optional>

namespace zet {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Pictures larger than this are refused at open: every stage's buffers are
// sized from these values in 32-bit pixels.
inline constexpr std::uint32_t kMaxInputSide = 32768;
inline constexpr std::uint64_t kMaxInputPixels = std::uint64_t{1} << 27;

// The open flags that halve the scaled size.

bool sizeWithinInputLimits(std::uint64_t width, std::uint64_t height);

// The source scaled by the open's scale arguments (0: source size; a
// positive value: pixels; -1: aspect ratio from the other side; -2..-1000:
// a whole factor; below: (-value - 1000) / 1000) and halved by the flags.
// Empty when a side or the area passes the input limits.
std::optional<PictureSize> scaledPictureSize(PictureSize source, std::int32_t scaleWidth, std::int32_t scaleHeight,
                                             std::uint32_t flags);

// One axis of the window: the picture's samples `first` to `first + count - 1`
// appear in the window from position `placedAt` on.
struct WindowSpan {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint32_t placedAt = 0;
};

// The part of a scaled picture of `pictureSize` samples seen through a
// window of `windowSize` samples starting at `origin` (negative: the window
// starts before the picture).
WindowSpan clipWindowAxis(std::int32_t origin, std::uint32_t windowSize, std::uint32_t pictureSize);

}  // namespace zet
