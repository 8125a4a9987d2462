// Scaling a picture with a separable filter: for each axis a list of
// (source sample, weight) pairs per destination sample, built once per pair
// of sizes. Each block of destination columns is filtered horizontally
// from every source row into a cache of doubles, and the cache vertically
// into each destination row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zetutil/media/input/dsp/resample_kernels.h"
#include "zetutil/media/input/pipeline/frame_view.h"

namespace zet {

enum class ScalingFilter : std::uint32_t {
  kCubic = 0,   // B = C = 1/3, support 2
  kLinear = 1,  // support 1
  kBox = 2,     // support 1/2
};

// The (source sample, weight) lists of one axis from `sourceSamples` to
// `destinationSamples` samples (both at least 1), in the order they are
// summed.
struct AxisWeights {
  std::vector<std::uint32_t> start;  // destinationSamples + 1 offsets
  std::vector<std::uint32_t> index;
  std::vector<double> weight;

  ResampleTaps taps() const { return {start.data(), index.data(), weight.data()}; }
};

AxisWeights buildAxisWeights(std::uint32_t destinationSamples, std::uint32_t sourceSamples, ScalingFilter filter);

class Resampler {
 public:
  Resampler(std::uint32_t destinationWidth, std::uint32_t destinationHeight, std::uint32_t sourceWidth,
            std::uint32_t sourceHeight, ScalingFilter filter);

  bool fits(std::uint32_t destinationWidth, std::uint32_t destinationHeight, std::uint32_t sourceWidth,
            std::uint32_t sourceHeight, ScalingFilter filter) const;

  // Scales `source` (of the source size, any depth) into 32-bit pixels,
  // `destinationPitch` bytes from one row to the next.
  void scale(const FrameView& source, std::uint32_t* destination, std::size_t destinationPitch);
  // The same from 32-bit pixels, `sourcePitch` bytes apart.
  void scale(const std::uint32_t* source, std::size_t sourcePitch, std::uint32_t* destination,
             std::size_t destinationPitch);

 private:
  void scaleRows(const std::uint8_t* firstRow, std::ptrdiff_t rowStride, std::uint32_t* destination,
                 std::size_t destinationPitch);

  std::uint32_t destinationWidth_, destinationHeight_, sourceWidth_, sourceHeight_;
  ScalingFilter filter_;
  AxisWeights columns_;
  AxisWeights rows_;
  std::vector<double> cache_;             // 4 doubles per column of a block, per source row
  std::vector<std::uint32_t> converted_;  // a source of another depth as 32-bit pixels
};

// The resampler a pipeline step keeps, rebuilt only when a size or the
// filter changes.
class ResamplerSlot {
 public:
  Resampler& prepare(std::uint32_t destinationWidth, std::uint32_t destinationHeight, std::uint32_t sourceWidth,
                     std::uint32_t sourceHeight, ScalingFilter filter);

 private:
  std::optional<Resampler> resampler_;
};

}  // namespace zet
