/*
 * Checks a picture's size in order: an empty side first, then each side, then the pixel count.
 */
#include "zetutil/media/still/image_limits.h"

#include "zetutil/media/still/still_status.h"

namespace zet::still {

int checkPictureSize(std::int64_t width, std::int64_t height) noexcept {
  if (width < 1 || height < 1) return stillFail(kStillBadFile, "empty picture");
  if (width > kMaxSide || height > kMaxSide) return stillFail(kStillTooLarge, "picture side above 32768");
  // Both sides are at most 32768 here, so the product, at most 2^30, cannot overflow.
  if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxPixels) {
    return stillFail(kStillTooLarge, "too many pixels");
  }
  return kStillOk;
}

}  // namespace zet::still
