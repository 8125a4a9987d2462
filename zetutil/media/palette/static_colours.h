// The 20 system colours a built palette keeps in entries 0..9 and 246..255,
// so that other windows on a 256-colour screen keep theirs.
#pragma once

#include <cstdint>

namespace zet {

// Red, green, blue of entries 0..9, then of 246..255.
extern const std::uint8_t kStaticColours[20][3];

// Writes the static colours into entries 0..9 and 246..255 of `palette`
// (256 x R, G, B).
void putStaticColours(std::uint8_t* palette);

}  // namespace zet
