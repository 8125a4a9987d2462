#include "zetutil/media/palette/index_rows.h"

#include <cstring>

#include "zetutil/media/input/pipeline/pixel_access.h"

namespace zet {
namespace {

// A palette whose entry i is (0, 0, i): read through it, a pixel of a
// narrow depth gives its own index in the low byte.
struct IdentityPalette {
  std::uint8_t entries[768] = {};
  IdentityPalette() {
    for (int i = 0; i < 256; ++i) entries[3 * i + 2] = static_cast<std::uint8_t>(i);
  }
};

const IdentityPalette kIdentity;

}  // namespace

void IndexRowMapper::mapRow(const FrameView& frame, std::uint32_t y, std::uint32_t x, std::uint32_t count,
                            std::uint8_t* out) const {
  const std::uint8_t* row = frame.row(y);
  if (kind == Kind::kCache) {
    const PixelAccessor read = pixelAccessorFor(frame.depth);
    for (std::uint32_t i = 0; i < count; ++i) {
      out[i] = cache->indexOf(read(row, x + i, nullptr) & 0xFFFFFF, palette, rangeStart, rangeCount);
    }
    return;
  }
  if (frame.depth == 8) {
    if (kind == Kind::kCopy) {
      std::memcpy(out, row + x, count);
    } else {
      for (std::uint32_t i = 0; i < count; ++i) out[i] = (*remap)[row[x + i]];
    }
    return;
  }
  const PixelAccessor read = pixelAccessorFor(frame.depth);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::uint8_t>(read(row, x + i, kIdentity.entries));
    out[i] = kind == Kind::kCopy ? index : (*remap)[index];
  }
}

}  // namespace zet
