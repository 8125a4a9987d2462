/*
 * Maps a bit depth to the accessor that reads one pixel at that depth.
 */
#include "zetutil/media/input/pipeline/pixel_access.h"

namespace zet {

PixelAccessor pixelAccessorFor(std::uint32_t depth) {
  using namespace pixel_access;
  switch (depth) {
    case 1: return indexed<1>;
    case 2: return indexed<2>;
    case 3: return indexed<3>;
    case 4: return indexed<4>;
    case 5: return indexed<5>;
    case 6: return indexed<6>;
    case 7: return indexed<7>;
    case 8: return indexed<8>;
    case 16: return rgb555;
    case 24: return bgr24;
    case 32: return bgra32;
    // Depths such as 12 or 15 have no accessor and get null.
    default: return nullptr;
  }
}

}  // namespace zet
