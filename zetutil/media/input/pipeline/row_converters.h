// Turning rows of a fetched frame into the 32-bit pixels (0xAARRGGBB) that
// are delivered and that the stages after scaling work on.
#pragma once

#include <cstdint>

#include "zetutil/media/input/pipeline/frame_view.h"

namespace zet {

// Writes `count` pixels of row `y` of `frame`, from column `x` on, to `out`.
using RowConverter = void (*)(const FrameView& frame, std::uint32_t y, std::uint32_t x, std::uint32_t count,
                              std::uint32_t* out);

// The converter for `depth`: 16 expands 5-5-5, 24 adds alpha 0, 32 copies
// with alpha kept (`keepAlpha`) or cleared to 0, up to 8 looks indices up
// in the frame's palette. Null for any other depth.
RowConverter rowConverterFor(std::uint32_t depth, bool keepAlpha);

}  // namespace zet
