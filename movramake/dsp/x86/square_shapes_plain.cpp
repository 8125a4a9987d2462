/*
 * Measures each 2x2 square of a coefficient block in one pass: it ORs the square's magnitudes and
 * counts its zeros, then takes each OR's bit width.
 */
#include <bit>
#include <cstdlib>

#include "movramake/dsp/square_shapes.h"

namespace movra {
namespace {

SquareShapes squareShapesPlain(const std::int32_t* block) {
  std::array<std::uint32_t, 16> any{};
  SquareShapes shapes{};
  for (unsigned p = 0; p < 64; ++p) {
    const auto magnitude = p == 0 ? 0u : static_cast<std::uint32_t>(std::abs(block[p]));
    // The OR keeps every set bit, so its bit width equals the largest magnitude's; e.g. 5 | 3 = 7,
    // width 3, as 5 has.
    any[squareOf(p)] |= magnitude;
    shapes.zeros[squareOf(p)] = static_cast<std::uint8_t>(shapes.zeros[squareOf(p)] + (magnitude == 0));
  }
  // bit_width(0) is 0, so an all-zero square gets width 0.
  for (unsigned s = 0; s < 16; ++s) shapes.width[s] = static_cast<std::uint8_t>(std::bit_width(any[s]));
  return shapes;
}

constexpr SquareShapeKernels kPlain = {squareShapesPlain};

}  // namespace

const SquareShapeKernels& plainSquareShapeKernels() { return kPlain; }

}  // namespace movra
