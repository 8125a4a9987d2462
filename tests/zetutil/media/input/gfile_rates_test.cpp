/*
 * Checks the frame range and rate helpers against tables of inputs and expected results, one table
 * per helper. Each failing row is reported by its first and last frame. frameRange cuts a
 * requested first-to-last span to a source's frame count. planRates derives the forced and
 * adjusted rates, the output frame count and a rate code. rateOfPeriod and rateOfRawPeriod turn a
 * signed period field into a rate.
 */
#include "zetutil/media/input/gfile_rates.h"

#include <gtest/gtest.h>

namespace {

// A zero first and last give every frame from 1, and a last past the source's end collapses to its
// final frame. A huge source count is capped, so the frames from 2 number 16777214.
TEST(GFileRates, RangeIsCutToTheSource) {
  struct Case {
    std::uint32_t first, last, sourceFrames;
    std::uint32_t rangeFirst, frames;
  } cases[] = {
      {0, 0, 10, 1, 10}, {5, 3, 10, 5, 1},     // last before first: the first frame alone
      {3, 7, 10, 3, 5},  {20, 30, 10, 10, 1},  // past the end: the last frame
      {0, 0, 1, 1, 1},   {2, 0, 4294967295u, 2, 16777214},
  };
  for (const auto& c : cases) {
    const zet::FrameRange range = zet::frameRange(c.first, c.last, c.sourceFrames);
    EXPECT_EQ(range.first, c.rangeFirst) << c.first << "-" << c.last;
    EXPECT_EQ(range.frames, c.frames) << c.first << "-" << c.last;
  }
}

TEST(GFileRates, RatesAndOutputFrames) {
  struct Case {
    zet::Fraction source;
    std::int32_t forcedNum, forcedDen, adjustedNum, adjustedDen;
    std::uint32_t frames;
    std::uint32_t playNum, playDen, rateNum, rateDen, outputFrames;
    std::int32_t rateCode;
  } cases[] = {
      {{30, 1}, 30, 1, 15, 1, 100, 30, 1, 15, 1, 50, -6666},
      {{30, 1}, 0, 0, 60, 1, 10, 30, 1, 60, 1, 20, -1666},
      {{30000, 1001}, 0, 0, 0, 0, 7, 30000, 1001, 30000, 1001, 7, -3336},
      {{60, 2}, 0, 0, 0, 0, 7, 30, 1, 30, 1, 7, -3333},         // reduced
      {{0, 1}, 0, 0, 0, 0, 1, 15, 1, 15, 1, 1, -6666},           // zero part: 15/1
      {{25, 0}, 0, 0, 0, 0, 1, 15, 1, 15, 1, 1, -6666},
      {{30, 1}, 0, 0, 1, 1000, 10, 30, 1, 30, 1, 10, -3333},     // adjusted gives no frame: forced
      {{30, 1}, -5, 1, 0, 5, 4, 30, 1, 30, 1, 4, -3333},         // non-positive parts are absent
      {{30, 1}, 1, 2147483647, 2147483647, 1, 4294967295u, 1, 2147483647, 2147483647, 1, 4294967295u, 0},
  };
  for (const auto& c : cases) {
    // Output frames follow the adjusted rate against the forced one: 100 frames at 30/1 adjusted
    // to 15/1 give 50, and 10 frames adjusted to 60/1 give 20.
    const zet::RatePlan plan =
        zet::planRates(c.source, c.forcedNum, c.forcedDen, c.adjustedNum, c.adjustedDen, c.frames);
    EXPECT_EQ(plan.forced.numerator, c.playNum);
    EXPECT_EQ(plan.forced.denominator, c.playDen);
    EXPECT_EQ(plan.adjusted.numerator, c.rateNum);
    EXPECT_EQ(plan.adjusted.denominator, c.rateDen);
    EXPECT_EQ(plan.outputFrames, c.outputFrames);
    EXPECT_EQ(plan.rateCode, c.rateCode);
  }
}

// The two helpers read the sign in opposite ways: 40 and -4000 both give 25 through rateOfPeriod,
// while 4000 and -40 give 25 through rateOfRawPeriod.
TEST(GFileRates, PeriodFields) {
  EXPECT_EQ(zet::rateOfPeriod(40).numerator, 25u);
  EXPECT_EQ(zet::rateOfPeriod(-4000).numerator, 25u);
  EXPECT_EQ(zet::rateOfPeriod(0).numerator, 15u);  // a zero period plays at the default rate
  EXPECT_EQ(zet::rateOfRawPeriod(4000).numerator, 25u);
  EXPECT_EQ(zet::rateOfRawPeriod(-40).numerator, 25u);
  EXPECT_EQ(zet::rateOfRawPeriod(-2147483647 - 1).denominator, 268435456u);  // 1000 / 2^31 reduced
}

}  // namespace
