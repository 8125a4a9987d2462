/*
 * Picks, once per frame depth, a function that writes a run of one row as 0xAARRGGBB pixels.
 * Depths up to 24 go through a pixel_access accessor fixed as a template argument. Depth 32 is
 * copied with memcpy, and its alpha byte may then be cleared.
 */
#include "zetutil/media/input/pipeline/row_converters.h"

#include <cstddef>
#include <cstring>

#include "zetutil/media/input/pipeline/pixel_access.h"

namespace zet {
namespace {

// The accessor is a template argument so that it is inlined into the loop.
template <PixelAccessor kRead>
void convertThroughAccessor(const FrameView& frame, std::uint32_t y, std::uint32_t x, std::uint32_t count,
                            std::uint32_t* out) {
  const std::uint8_t* row = frame.row(y);
  // Pixel x + i is read, so a run may start mid-byte: at depth 4, x = 3 starts at bit 12 of the
  // row.
  for (std::uint32_t i = 0; i < count; ++i) out[i] = kRead(row, x + i, frame.palette);
}

// Pixels are 0xAARRGGBB in little-endian memory, the frame's own byte order.
void copy32(const FrameView& frame, std::uint32_t y, std::uint32_t x, std::uint32_t count, std::uint32_t* out) {
  std::memcpy(out, frame.row(y) + 4 * std::size_t{x}, 4 * std::size_t{count});
}

void copy32WithoutAlpha(const FrameView& frame, std::uint32_t y, std::uint32_t x, std::uint32_t count,
                        std::uint32_t* out) {
  copy32(frame, y, x, count, out);
  for (std::uint32_t i = 0; i < count; ++i) out[i] &= 0x00FFFFFFu;
}

}  // namespace

RowConverter rowConverterFor(std::uint32_t depth, bool keepAlpha) {
  using namespace pixel_access;
  switch (depth) {
    case 1: return convertThroughAccessor<indexed<1>>;
    case 2: return convertThroughAccessor<indexed<2>>;
    case 3: return convertThroughAccessor<indexed<3>>;
    case 4: return convertThroughAccessor<indexed<4>>;
    case 5: return convertThroughAccessor<indexed<5>>;
    case 6: return convertThroughAccessor<indexed<6>>;
    case 7: return convertThroughAccessor<indexed<7>>;
    case 8: return convertThroughAccessor<indexed<8>>;
    case 16: return convertThroughAccessor<rgb555>;
    case 24: return convertThroughAccessor<bgr24>;
    // keepAlpha matters only here, since every accessor above already yields alpha 0.
    case 32: return keepAlpha ? copy32 : copy32WithoutAlpha;
    default: return nullptr;
  }
}

}  // namespace zet
