// The squares of block positions against the groups of the coefficient
// order they stand for.
#include <gtest/gtest.h>

#include "zetutil/movra/format/scan_orders.h"
#include "movramake/dsp/square_shapes.h"

namespace movra {
namespace {

TEST(SquareShapes, EveryGroupOfFourCoefficientsIsOneSquare) {
  for (unsigned k = 0; k < 64; ++k) {
    EXPECT_EQ(squareOf(zet::coefficientOrder[k]), squareOf(zet::coefficientOrder[k / 4 * 4])) << "coefficient " << k;
  }
}

}  // namespace
}  // namespace movra
