// The tuned mode's colour conversion: picks the luma and chroma values whose
// decoded colours come closest to the source, through the very tables the
// decoder converts with. The decoder truncates every term of its conversion,
// so a value rounded from the source's exact colour would still come back
// darker and greener on average; choosing by the decoded result leaves no
// such bias.
#pragma once

#include <array>
#include <cstdint>

namespace movra {

// One 2 x 2 cell of a colour movie: its pixels' R, G, B in, the values
// coded for it out.
struct CellColours {
  std::array<int, 4> red{}, green{}, blue{};
};

struct CellValues {
  std::array<std::uint8_t, 4> luma{};
  std::uint8_t cr = 128;
  std::uint8_t cb = 128;
};

// The cell's chroma comes first, from the cell's mean colour; each pixel's
// luma value then makes the pixel's decoded luma (0.299 R + 0.587 G +
// 0.114 B) nearest its own, taking back the chroma's share of it.
CellValues matchCell(const CellColours& cell);

// The luma value of a grey movie's pixel whose decoded grey level is
// nearest the pixel's luma.
std::uint8_t matchedGrey(int red, int green, int blue);

}  // namespace movra
