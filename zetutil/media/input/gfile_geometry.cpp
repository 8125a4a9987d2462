/*
 * Works out the scaled picture size from the open's scale arguments and halving flags, and refuses
 * sizes past the input limits. It then clips the delivered window against the scaled picture, one
 * axis at a time. Sizes are kept in 64 bits, so no product wraps before the limit check.
 */
#include "zetutil/media/input/gfile_geometry.h"

#include <algorithm>

namespace zet {
namespace {

// A scale argument of -1 takes that side from the other side's scale and the source aspect.
constexpr std::int32_t kKeepAspect = -1;
// Scale arguments from -2 down to this value are whole factors, and lower ones are thousandths
// above 1000.
constexpr std::int32_t kLargestWholeFactor = -1000;
// Past any limit, and small enough that a product of two sides stays within
// 64 bits.
constexpr std::uint64_t kSideCeiling = std::uint64_t{1} << 32;

// A side scaled on its own; the aspect case is settled by the caller.
std::uint64_t scaledSide(std::uint32_t source, std::int32_t scale) {
  // A scale of -2 on 640 gives 1280. A scale of -1500 on 640 gives 640 × 500 / 1000 = 320.
  if (scale == 0) return source;
  if (scale > 0) return static_cast<std::uint64_t>(scale);
  const std::uint64_t magnitude = static_cast<std::uint64_t>(-std::int64_t{scale});
  const std::uint64_t side = scale >= kLargestWholeFactor ? source * magnitude : source * (magnitude - 1000) / 1000;
  // The cap of 2^32 keeps width × height within 64 bits, and such a side then fails the limit
  // check.
  return std::min(side, kSideCeiling);
}

std::uint64_t halvedOrOne(std::uint64_t side, bool halve) {
  if (halve) side /= 2;
  // A side never falls to 0. Halving 1 gives 0, which becomes 1.
  return std::max<std::uint64_t>(side, 1);
}

}  // namespace

bool sizeWithinInputLimits(std::uint64_t width, std::uint64_t height) {
  // 32768 × 4096 = 2^27 passes, while 32768 × 4097 fails on area.
  return width <= kMaxInputSide && height <= kMaxInputSide && width * height <= kMaxInputPixels;
}

std::optional<PictureSize> scaledPictureSize(PictureSize source, std::int32_t scaleWidth, std::int32_t scaleHeight,
                                             std::uint32_t flags) {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  if (scaleWidth == kKeepAspect && scaleHeight == kKeepAspect) {
    width = source.width;
    height = source.height;
  } else if (scaleWidth == kKeepAspect) {
    height = scaledSide(source.height, scaleHeight);
    // For 640×480 with height scaled to 240, width = 640 × 240 / 480 = 320. A zero-height source
    // keeps its width, avoiding division by zero.
    width = source.height == 0 ? source.width : std::uint64_t{source.width} * height / source.height;
  } else if (scaleHeight == kKeepAspect) {
    width = scaledSide(source.width, scaleWidth);
    height = source.width == 0 ? source.height : std::uint64_t{source.height} * width / source.width;
  } else {
    width = scaledSide(source.width, scaleWidth);
    height = scaledSide(source.height, scaleHeight);
  }
  width = halvedOrOne(width, (flags & kOpenHalveWidth) != 0);
  height = halvedOrOne(height, (flags & kOpenHalveHeight) != 0);
  // Checked after halving, so halving can bring an over-limit size within the limits. The casts
  // below cannot truncate because kMaxInputSide is under 2^32.
  if (!sizeWithinInputLimits(width, height)) return std::nullopt;
  return PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// For origin -10, window 100 and picture 50: start -10, end 90, first 0 and last 50. That gives
// count 50, shown from window position 10.
WindowSpan clipWindowAxis(std::int32_t origin, std::uint32_t windowSize, std::uint32_t pictureSize) {
  const std::int64_t start = origin;
  const std::int64_t end = start + windowSize;  // one past the window's last sample
  const std::int64_t picture = pictureSize;
  const std::int64_t first = std::clamp<std::int64_t>(start, 0, picture);
  const std::int64_t last = std::clamp<std::int64_t>(end, 0, picture);
  WindowSpan span;
  // A window wholly outside the picture returns all zeros, with count 0.
  if (last <= first) return span;
  span.first = static_cast<std::uint32_t>(first);
  span.count = static_cast<std::uint32_t>(last - first);
  span.placedAt = static_cast<std::uint32_t>(first - start);
  return span;
}

}  // namespace zet
