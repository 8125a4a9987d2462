#include "zetutil/media/input/pipeline/scaling_plan.h"

#include <algorithm>
#include <cstdlib>

namespace zet {
namespace {

constexpr std::int64_t kWhole = 25600;  // 100 % in 1/256 of a percent

// How much scaling alone changes a side, in the smoothing's units.
std::int64_t changeOf(std::uint32_t source, std::uint32_t scaled) {
  return std::llabs(std::int64_t{scaled} - std::int64_t{source}) * kWhole / std::max<std::int64_t>(source, 1);
}

// Smoothing above 100 % would give a side of 0 or less: at least 1 pixel.
std::uint32_t shrunk(std::uint32_t scaled, std::int64_t smoothing) {
  return static_cast<std::uint32_t>(std::max<std::int64_t>(1, std::int64_t{scaled} * (kWhole - smoothing) / kWhole));
}

}  // namespace

ScalingPlan planScaling(FrameSize source, FrameSize scaled, std::uint32_t horizontal, std::uint32_t vertical,
                        bool blendOnly) {
  std::int64_t hs = horizontal, vs = vertical;
  if (hs <= changeOf(source.width, scaled.width)) hs = 0;
  if (blendOnly && vs < kWhole / 2) vs = kWhole / 2;
  if (vs <= changeOf(source.height, scaled.height)) vs = 0;

  ScalingPlan plan;
  if (hs == 0 && vs == 0) {
    plan.intermediate = scaled;
    plan.toIntermediate = !(source == scaled);
    return plan;
  }
  plan.intermediate = {shrunk(scaled.width, hs), shrunk(scaled.height, vs)};
  plan.toIntermediate = !(plan.intermediate == source);
  plan.toScaled = !(plan.intermediate == scaled);
  return plan;
}

}  // namespace zet
