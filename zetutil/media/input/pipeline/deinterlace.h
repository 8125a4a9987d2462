// Rebuilding a frame from one of its two interlaced fields: the kept rows
// move up to fill the even output rows and each row between two of them is
// their average, so the picture loses the other field's motion.
#pragma once

#include <cstdint>

#include "zetutil/media/input/open_flags.h"

namespace zet {

// Whether `flags` de-interlace a frame `height` rows high: a field is
// chosen and the frame has two rows at least.
bool deinterlaces(std::uint32_t flags, std::uint32_t height);

// Blend alone, which asks the scaler for vertical smoothing instead.
bool blendOnly(std::uint32_t flags);

// De-interlaces `height` rows of `width` 32-bit pixels, packed, from
// `source` into `destination` (not the same buffer). With blend, each kept
// row is first mixed 3 : 1 with the other field's row below it (above it
// for the frame's last row).
void deinterlace(const std::uint32_t* source, std::uint32_t* destination, std::uint32_t width, std::uint32_t height,
                 std::uint32_t flags);

}  // namespace zet
