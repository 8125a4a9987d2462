// RLA: the 740-byte big-endian header, a table of scanline offsets (bottom
// scanline first) and, per scanline, the colour channels then the mattes,
// each run-length coded. Read only: delivered as 32-bit pixels with the
// first matte as alpha.
#pragma once

#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probeRla(std::span<const std::uint8_t> file, StillProbe& probe);
int readRla(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);

// A floating-point sample as an 8-bit level: (value − low) × 255 / (high −
// low) rounded, values at or below `low` 0 and at or above `high` 255. With
// high equal to low, values above the limit give 255 and the others 0.
std::uint8_t rlaLevel(float value, float low, float high);

}  // namespace zet::still
