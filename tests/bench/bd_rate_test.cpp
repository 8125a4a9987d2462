// The BD-rate of the rate-distortion benchmark: exact answers on curves
// whose log-rate is linear in PSNR, the monotone cubic's integral on data a
// fitted polynomial would overshoot, and the curves it refuses.
#include "bench/bd_rate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using movra::bench::bdRate;
using movra::bench::MonotoneCubic;
using movra::bench::RatePoint;

// Bytes of a codec whose log-rate rises by 0.15 per dB.
RatePoint onLine(double psnr, double factor) { return {factor * 1000 * std::exp(0.15 * (psnr - 30)), psnr}; }

TEST(BdRate, TwiceTheBytesAtTheSamePsnrIsPlusOneHundredPercent) {
  std::vector<RatePoint> reference, test;
  for (const double psnr : {31.0, 34.5, 36.0, 41.0}) {
    reference.push_back(onLine(psnr, 1));
    test.push_back(onLine(psnr, 2));
  }
  EXPECT_NEAR(*bdRate(reference, test), 1.0, 1e-12);
  EXPECT_NEAR(*bdRate(test, reference), -0.5, 1e-12);
}

TEST(BdRate, ComparesOnlyOverTheSharedRangeWhateverPsnrsWereMeasured) {
  // Different PSNRs on each curve, given out of order, overlapping in 32..42
  // only: the interpolation is exact on a line, so the answer is too.
  const std::vector<RatePoint> reference = {onLine(38, 1), onLine(30, 1), onLine(42, 1), onLine(34, 1)};
  const std::vector<RatePoint> test = {onLine(32, 1.5), onLine(45, 1.5), onLine(35, 1.5), onLine(37.5, 1.5)};
  EXPECT_NEAR(*bdRate(reference, test), 0.5, 1e-12);
  // Two points make a line too.
  EXPECT_NEAR(*bdRate({onLine(30, 1), onLine(40, 1)}, {onLine(33, 0.8), onLine(44, 0.8)}), -0.2, 1e-12);
}

TEST(BdRate, RefusesCurvesItCannotInterpolateOrCompare) {
  const std::vector<RatePoint> good = {onLine(30, 1), onLine(35, 1), onLine(40, 1)};
  struct Case {
    const char* what;
    std::vector<RatePoint> test;
  };
  const Case cases[] = {
      {"one point", {onLine(33, 1)}},
      {"two points of equal PSNR", {onLine(32, 1), onLine(36, 1), RatePoint{5000, 36}}},
      {"no bytes", {RatePoint{0, 31}, onLine(36, 1)}},
      {"no shared PSNR range", {onLine(41, 1), onLine(45, 1)}},
      {"ranges that only touch", {onLine(40, 1), onLine(45, 1)}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(bdRate(good, c.test)) << c.what;
    EXPECT_FALSE(bdRate(c.test, good)) << c.what;
  }
}

TEST(MonotoneCubic, StaysFlatWhereTheDataIsFlatAndIntegratesEachPieceExactly) {
  // A step: slopes are zero at every point, so the rise is the smooth step
  // 3t^2 - 2t^3 and the flat parts stay exactly flat.
  const MonotoneCubic step({0, 1, 2, 3}, {0, 0, 1, 1});
  EXPECT_DOUBLE_EQ(step.integral(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(step.integral(1, 2), 0.5);
  EXPECT_DOUBLE_EQ(step.integral(1, 1.5), 0.09375);
  EXPECT_DOUBLE_EQ(step.integral(2, 3), 1.0);
  EXPECT_DOUBLE_EQ(step.integral(0.5, 2.5), 1.0);
  // Uneven spacing on a curve: y = x^2 at 0, 1, 3. Secants 1 and 4; the
  // inside slope is the weighted harmonic mean (w1 = 2*2+1 = 5, w2 = 2+2 = 4):
  // 9 / (5/1 + 4/4) = 1.5; the end slopes are ((2*1+2)*1 - 1*4)/3 = 0 and
  // ((2*2+1)*4 - 2*1)/3 = 6. The pieces' integrals follow from the Hermite
  // form, h (y0 + y1)/2 + h^2 (s0 - s1)/12: 1/2 - 1.5/12 and 2*10/2 + 4*(1.5-6)/12.
  const MonotoneCubic curve({0, 1, 3}, {0, 1, 9});
  EXPECT_NEAR(curve.integral(0, 1), 0.5 - 1.5 / 12, 1e-12);
  EXPECT_NEAR(curve.integral(1, 3), 10 + 4 * (1.5 - 6) / 12, 1e-12);
}

}  // namespace
