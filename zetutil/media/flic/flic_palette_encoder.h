// The data of a palette chunk (8-bit components): packets of a skip count
// and a change count, each with its changed entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zetutil/media/flic/flic_format.h"

namespace zet::flic {

// Room for the most packets a palette can need: one per changed entry.
inline constexpr std::size_t kLargestPaletteData = 2 + 256 * 2 + kPaletteBytes;

// `whole`: one packet of all 256 entries; otherwise a packet per run of
// entries of `palette` that differ from `previous`. Returns the bytes
// written to `out`.
std::size_t encodePalette(const std::uint8_t* previous, const std::uint8_t* palette, bool whole, std::uint8_t* out);

}  // namespace zet::flic
