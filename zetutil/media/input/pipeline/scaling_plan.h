// Which resamplers a frame passes through on its way from the source size
// to the scaled size. Smoothing shrinks the picture to an intermediate size
// and enlarges it again, blurring it by the requested amount; a scale that
// already changes a side by at least that amount needs no extra pass.
#pragma once

#include <cstdint>

namespace zet {

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const FrameSize&) const = default;
};

struct ScalingPlan {
  FrameSize intermediate;   // equals the scaled size when no smoothing is left
  bool toIntermediate = false;  // a resampler source -> intermediate
  bool toScaled = false;        // a resampler intermediate -> scaled
};

// `horizontal` and `vertical` are the smoothing amounts in 1/256 of a
// percent (25600 = 100 %). `blendOnly` says the de-interlace setting is
// blend alone, which smooths vertically by at least 50 %.
ScalingPlan planScaling(FrameSize source, FrameSize scaled, std::uint32_t horizontal, std::uint32_t vertical,
                        bool blendOnly);

}  // namespace zet
