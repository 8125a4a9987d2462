// The 8-bit row converters: rows of a picture into palette indices.
#pragma once

#include <cstdint>

#include "zetutil/media/input/pipeline/frame_view.h"
#include "zetutil/media/palette/colour_cache.h"
#include "zetutil/media/palette/remap_table.h"

namespace zet {

struct IndexRowMapper {
  enum class Kind { kCopy, kRemap, kCache };
  Kind kind = Kind::kCopy;
  const RemapTable* remap = nullptr;  // kRemap
  ColourCache* cache = nullptr;       // kCache: the nearest entry of the range
  const std::uint8_t* palette = nullptr;
  std::uint32_t rangeStart = 0, rangeCount = 256;

  // Writes `count` indices for row `y` of `frame`, from column `x` on.
  // kCopy and kRemap take pictures of 1 to 8 bits (narrower indices are
  // unpacked in the frame's own order), kCache pictures of 16 bits or more.
  void mapRow(const FrameView& frame, std::uint32_t y, std::uint32_t x, std::uint32_t count, std::uint8_t* out) const;
};

}  // namespace zet
