/*
 * Checks planScaling's choice of intermediate size and of its two resampling passes, source to
 * intermediate and intermediate to scaled. Smoothing amounts are given on a scale where 12800 is
 * 50 % and 25600 is 100 %, and blend-only frames are covered too.
 */
#include <gtest/gtest.h>

#include "zetutil/media/input/pipeline/scaling_plan.h"

namespace zet {
namespace {

struct PlanCase {
  const char* name;
  FrameSize source, scaled;
  std::uint32_t horizontal, vertical;
  bool blendOnly;
  FrameSize intermediate;
  bool toIntermediate, toScaled;
};

TEST(ScalingPlan, ChoosesTheResamplersAndTheIntermediateSize) {
  // Smoothing shrinks the scaled size by its share, rounded down: 640 at 25 % gives 480, and 320
  // at 51 % gives 156.8, so 156. When scaling already shrinks that much, the second pass is
  // skipped.
  constexpr PlanCase kCases[] = {
      {"same size, no smoothing", {640, 480}, {640, 480}, 0, 0, false, {640, 480}, false, false},
      {"halving the width, no smoothing", {640, 480}, {320, 480}, 0, 0, false, {320, 480}, true, false},
      // Scaling already changes the width by 50 %: no extra pass.
      {"halving the width, 50 % smoothing", {640, 480}, {320, 480}, 12800, 0, false, {320, 480}, true, false},
      {"halving the width, 51 % smoothing", {640, 480}, {320, 480}, 13056, 0, false, {156, 480}, true, true},
      {"same size, 25 % smoothing both ways", {640, 480}, {640, 480}, 6400, 6400, false, {480, 360}, true, true},
      // Blend alone smooths vertically by at least 50 %.
      {"blend alone", {640, 480}, {640, 480}, 0, 0, true, {640, 240}, true, true},
      {"blend alone, more asked", {640, 480}, {640, 480}, 0, 19200, true, {640, 120}, true, true},
      {"blend alone, height halved already", {640, 480}, {640, 240}, 0, 0, true, {640, 240}, true, false},
      // 100 % and beyond leave one pixel.
      {"smoothing past 100 %", {64, 48}, {64, 48}, 65535, 25600, false, {1, 1}, true, true},
  };
  for (const PlanCase& c : kCases) {
    const ScalingPlan plan = planScaling(c.source, c.scaled, c.horizontal, c.vertical, c.blendOnly);
    EXPECT_EQ(plan.intermediate.width, c.intermediate.width) << c.name;
    EXPECT_EQ(plan.intermediate.height, c.intermediate.height) << c.name;
    EXPECT_EQ(plan.toIntermediate, c.toIntermediate) << c.name;
    EXPECT_EQ(plan.toScaled, c.toScaled) << c.name;
  }
}

}  // namespace
}  // namespace zet
