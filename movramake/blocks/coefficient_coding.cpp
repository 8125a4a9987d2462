#include "movramake/blocks/coefficient_coding.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "movramake/blocks/coefficient_walk.h"
#include "zetutil/movra/format/scan_orders.h"
#include "zetutil/movra/format/stream_fields.h"
#include "movramake/dsp/square_shapes.h"

namespace movra {
namespace {

void codeCoefficients(BitRecorder& out, const std::int32_t* block) {
  std::array<std::uint32_t, 64> magnitude{};
  unsigned planes = 0;
  for (unsigned k = 1; k < 64; ++k) {
    magnitude[k] = static_cast<std::uint32_t>(std::abs(block[zet::coefficientOrder[k]]));
    planes = std::max(planes, static_cast<unsigned>(std::bit_width(magnitude[k])));
  }
  out.put(planes, zet::kCoefficientPlanesBits);

  CoefficientWalk walk(magnitude);
  for (const unsigned first : zet::kCoefficientAreaStarts) walk.pushBack(first, CoefficientWalk::Mode::kGroupThenSplit);
  walk.pushBack(1, CoefficientWalk::Mode::kSingle);
  walk.pushBack(2, CoefficientWalk::Mode::kSingle);
  walk.pushBack(3, CoefficientWalk::Mode::kSingle);
  for (unsigned plane = planes; plane-- > 0;) {
    walk.pass(out, 1u << plane, [&](unsigned k) {
      const std::int32_t value = block[zet::coefficientOrder[k]];
      if (plane > 0) out.put(magnitude[k] - (1u << plane), plane);
      out.putBit(value < 0);
      return true;
    });
  }
}

// The square of block positions each group of four coefficient numbers
// (k / 4) takes.
const std::array<std::uint8_t, 16> squareOfGroup = [] {
  std::array<std::uint8_t, 16> squares{};
  for (unsigned g = 0; g < 16; ++g) squares[g] = static_cast<std::uint8_t>(squareOf(zet::coefficientOrder[4 * g]));
  return squares;
}();

const auto measureSquares = chosenSquareShapeKernels().measure;

}  // namespace

void writeTransformCoefficients(BitRecorder& out, const std::int32_t* block) { codeCoefficients(out, block); }

// The walk's bits in closed form, from the width and zeros of each group.
// An entry standing for coefficients of bit width w that opens in the pass
// of plane L takes one bit in each pass down to plane max(w, 1) - 1, so
// L + 2 - max(w, 1) bits. A group sent in the pass of its width W takes 4
// bits, each coefficient of width u then waits as a single entry for
// W - max(u, 1) bits and its value takes u bits (plane bits and sign):
// 4 + 4 W less one bit per zero coefficient. So a single coefficient takes
// one bit per pass and one more when it is sent, and an area (one group,
// then sixteen coefficients split into four groups), with W20 and W16 the
// widths of its twenty and sixteen, takes one bit per pass and, when
// W20 > 0, 5 + 4 W20 less the zeros of its first group; when W16 > 0 too,
// 1 + 3 W16 and 5 + 3 W less its zeros for each non-zero group of the split.
std::uint32_t transformCoefficientBits(const std::int32_t* block) {
  const SquareShapes shapes = measureSquares(block);
  const auto width = [&](unsigned group) -> unsigned { return shapes.width[squareOfGroup[group]]; };
  const auto zeros = [&](unsigned group) -> unsigned { return shapes.zeros[squareOfGroup[group]]; };
  // Group 0 holds the DC, counted as zero, and the three single coefficients.
  unsigned planes = width(0);
  unsigned bits = zet::kCoefficientPlanesBits + 4 - zeros(0);
  for (unsigned first = 1; first < 16; first += 5) {
    const unsigned width16 = std::max({width(first + 1), width(first + 2), width(first + 3), width(first + 4)});
    const unsigned width20 = std::max(width(first), width16);
    planes = std::max(planes, width20);
    if (width20 == 0) continue;
    bits += 5 + 4 * width20 - zeros(first);
    if (width16 == 0) continue;
    bits += 1 + 3 * width16;
    for (unsigned g = first + 1; g < first + 5; ++g) {
      if (width(g) != 0) bits += 5 + 3 * width(g) - zeros(g);
    }
  }
  // One bit per pass for each of the three single coefficients and areas.
  return bits + 6 * planes;
}

}  // namespace movra
