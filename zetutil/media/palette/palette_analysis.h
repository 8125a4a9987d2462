// Building a palette from the coming frames of a palette source: the
// colours of up to F frames counted, reduced into the source's range, and
// placed where the last delivered frame's pixels change least.
#pragma once

#include <cstdint>

#include "zetutil.h"
#include "zetutil/media/input/gfile_get.h"

namespace zet {

// The previously delivered 8-bit frame and how its window lies over the
// picture (negative positions and margins: window parts outside it).
struct DeliveredIndices {
  const std::uint8_t* pixels = nullptr;
  std::uint32_t width = 0, height = 0, pitch = 0;
  std::int32_t left = 0, top = 0, rightMargin = 0, bottomMargin = 0;
};

// Frames analysed at the end of the source (or its palette is complete).
inline constexpr std::uint32_t kPaletteSourceEnded = 65536;

// GFileBestPalette: reads and writes `palette` (256 x R, G, B). The number
// of frames analysed, 0 when the callback asked to stop, kPaletteSourceEnded
// when the source reached its last frame. `source` is a record of 8-bit
// delivery; `previous` may be null (no weights).
std::uint32_t analysePalette(GFile* source, std::uint8_t* palette, const DeliveredIndices* previous,
                             const FrameFilters& filters);

// How many pixels of `previous` carry each index; window parts outside the
// picture count for index 0.
void countIndexWeights(const DeliveredIndices& previous, std::uint64_t* weights);

}  // namespace zet
