// Source palette indices onto the delivered palette.
#pragma once

#include <array>
#include <cstdint>

namespace zet {

using RemapTable = std::array<std::uint8_t, 256>;

// For each source index i the entry of [start, start + count) of `palette`
// nearest to `sourcePalette[i]` (8-bit channels). The search starts at i
// itself when i lies in the range, so a colour that is already in place
// stays there, and goes upward with wrap-around; among equal colour
// distances the entry closest to i wins.
RemapTable buildRemapTable(const std::uint8_t* sourcePalette, const std::uint8_t* palette, std::uint32_t start,
                           std::uint32_t count);

}  // namespace zet
