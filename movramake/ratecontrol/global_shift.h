// The whole-pixel shift that best lines a picture up with the one before,
// from the pictures' row and column sums: a pan moves both sums along, so
// matching them finds its vector at a cost linear in the picture.
#pragma once

#include <cstdint>

namespace movra {

struct PlaneShift {
  int dx = 0;  // the picture at (x, y) shows what the previous one showed at (x + dx, y + dy)
  int dy = 0;
};

// Shifts up to this far are looked for; a pan faster than this looks like
// new content, as it nearly is.
inline constexpr int kMaxGlobalShift = 32;

// `plane` and `previous` are width x height bytes, rows width apart.
PlaneShift findGlobalShift(const std::uint8_t* plane, const std::uint8_t* previous, std::uint32_t width,
                           std::uint32_t height);

}  // namespace movra
