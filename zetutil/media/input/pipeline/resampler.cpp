/*
 * Builds per-axis tap lists and applies them in two passes. Resampler keeps both axes' lists for
 * one pair of sizes and a filter. scaleRows filters each block of up to 16 destination columns
 * from every source row into cache_, then from cache_ into each destination row. Sources not of
 * depth 32 are first converted whole into converted_. ResamplerSlot keeps one Resampler and
 * replaces it only when fits() reports a change.
 */
#include "zetutil/media/input/pipeline/resampler.h"

#include <algorithm>
#include <cmath>

#include "zetutil/media/input/pipeline/row_converters.h"

namespace zet {
namespace {

// Destination columns filtered together: the cache then holds 16 columns
// of every source row (a few hundred kilobytes at most for common heights)
// and each destination row receives whole cache lines of pixels.
constexpr std::uint32_t kBlockColumns = 16;

double supportOf(ScalingFilter filter) {
  switch (filter) {
    case ScalingFilter::kLinear: return 1.0;
    case ScalingFilter::kBox: return 0.5;
    case ScalingFilter::kCubic: break;
  }
  return 2.0;
}

double kernel(ScalingFilter filter, double t) {
  const double a = std::fabs(t);
  switch (filter) {
    case ScalingFilter::kLinear: return a < 1.0 ? 1.0 - a : 0.0;
    case ScalingFilter::kBox: return t >= -0.5 && t < 0.5 ? 1.0 : 0.0;
    case ScalingFilter::kCubic: break;
  }
  // The cubic kernel has two pieces, one for |t| below 1 and one for |t| from 1 to below 2, and is
  // zero beyond; t*t equals a*a here.
  if (a < 1.0) return (7.0 / 6.0) * a * a * a - 2.0 * t * t + 8.0 / 9.0;
  if (a < 2.0) return -(7.0 / 18.0) * a * a * a + 2.0 * t * t - (10.0 / 3.0) * a + 16.0 / 9.0;
  return 0.0;
}

// Samples beyond an edge mirror back into the picture.
std::uint32_t reflect(std::int64_t j, std::int64_t n) {
  // Mirrors about the edge sample without repeating it. With n = 5, j = -1 gives 1, j = 5 gives 3
  // and j = 6 gives 2; with n = 1 every j gives 0.
  if (j < 0) return static_cast<std::uint32_t>((-j) % n);
  if (j >= n) return static_cast<std::uint32_t>(n - 1 - (j - n + 1) % n);
  return static_cast<std::uint32_t>(j);
}

}  // namespace

AxisWeights buildAxisWeights(std::uint32_t destinationSamples, std::uint32_t sourceSamples, ScalingFilter filter) {
  const double m = destinationSamples, n = sourceSamples;
  // With more than one sample on both sides the first and last samples of
  // the two line up.
  const double scale = destinationSamples != 1 && sourceSamples != 1 ? (m - 1) / (n - 1) : m / n;
  // Shrinking widens the kernel so that every source sample contributes.
  const bool shrinking = scale < 1.0;
  const double support = shrinking ? supportOf(filter) / scale : supportOf(filter);

  AxisWeights axis;
  axis.start.reserve(destinationSamples + 1);
  axis.start.push_back(0);
  std::vector<double> weights;
  for (std::uint32_t i = 0; i < destinationSamples; ++i) {
    // Destination sample i sits at i / scale in source samples. Going from 5 to 9 samples gives
    // scale 2, so i = 8 lands on source 4, the last one.
    const double centre = i / scale;
    // Every integer source position within the support is a tap. A linear shrink from 9 to 5 gives
    // scale 0.5 and support 2, so centre 2 takes sources 0 to 4.
    const auto first = static_cast<std::int64_t>(std::ceil(centre - support));
    const auto last = static_cast<std::int64_t>(std::floor(centre + support));
    weights.clear();
    double total = 0.0;
    for (std::int64_t j = first; j <= last; ++j) {
      const double distance = centre - static_cast<double>(j);
      // When shrinking, the distance is measured in destination samples and the weight is scaled
      // down; that scaling cancels in the division by total below.
      const double w = shrinking ? kernel(filter, distance * scale) * scale : kernel(filter, distance);
      weights.push_back(w);
      total += w;
    }
    for (std::int64_t j = first; j <= last; ++j) {
      // Dividing by the total makes each destination sample's weights sum to 1, so a flat area
      // keeps its value.
      const double w = weights[static_cast<std::size_t>(j - first)] / total;
      // A zero weight adds nothing to any sum; leaving it out saves the work.
      if (w == 0.0) continue;
      // Indices are stored already reflected, so the lists name only samples 0 to sourceSamples -
      // 1.
      axis.index.push_back(reflect(j, sourceSamples));
      axis.weight.push_back(w);
    }
    axis.start.push_back(static_cast<std::uint32_t>(axis.index.size()));
  }
  return axis;
}

Resampler::Resampler(std::uint32_t destinationWidth, std::uint32_t destinationHeight, std::uint32_t sourceWidth,
                     std::uint32_t sourceHeight, ScalingFilter filter)
    : destinationWidth_(destinationWidth),
      destinationHeight_(destinationHeight),
      sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      filter_(filter),
      columns_(buildAxisWeights(destinationWidth, sourceWidth, filter)),
      rows_(buildAxisWeights(destinationHeight, sourceHeight, filter)),
      cache_(std::size_t{sourceHeight} * kBlockColumns * 4) {}

bool Resampler::fits(std::uint32_t destinationWidth, std::uint32_t destinationHeight, std::uint32_t sourceWidth,
                     std::uint32_t sourceHeight, ScalingFilter filter) const {
  return destinationWidth == destinationWidth_ && destinationHeight == destinationHeight_ &&
         sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && filter == filter_;
}

void Resampler::scale(const FrameView& source, std::uint32_t* destination, std::size_t destinationPitch) {
  if (source.depth == 32) {
    scaleRows(source.firstRow, source.rowStride, destination, destinationPitch);
    return;
  }
  // source.depth must be one that rowConverterFor maps to a converter; depths 1 to 8, 16 and 24
  // reach this line.
  const RowConverter convert = rowConverterFor(source.depth, true);
  // Converts with alpha kept into one packed image of sourceWidth_ pixels per row; at an unchanged
  // size, resize keeps the existing buffer.
  converted_.resize(std::size_t{sourceWidth_} * sourceHeight_);
  for (std::uint32_t y = 0; y < sourceHeight_; ++y) {
    convert(source, y, 0, sourceWidth_, converted_.data() + std::size_t{y} * sourceWidth_);
  }
  scale(converted_.data(), 4 * std::size_t{sourceWidth_}, destination, destinationPitch);
}

void Resampler::scale(const std::uint32_t* source, std::size_t sourcePitch, std::uint32_t* destination,
                      std::size_t destinationPitch) {
  scaleRows(reinterpret_cast<const std::uint8_t*>(source), static_cast<std::ptrdiff_t>(sourcePitch), destination,
            destinationPitch);
}

void Resampler::scaleRows(const std::uint8_t* firstRow, std::ptrdiff_t rowStride, std::uint32_t* destination,
                          std::size_t destinationPitch) {
  const ResampleKernels& kernels = resampleKernels();
  const ResampleTaps columnTaps = columns_.taps();
  const ResampleTaps rowTaps = rows_.taps();
  auto* out = reinterpret_cast<std::uint8_t*>(destination);
  for (std::uint32_t first = 0; first < destinationWidth_; first += kBlockColumns) {
    // The last block may be narrower: a width of 40 gives blocks at 0, 16 and 32, of 16, 16 and 8
    // columns.
    const std::uint32_t columns = std::min(kBlockColumns, destinationWidth_ - first);
    const std::size_t cacheStride = 4 * std::size_t{columns};
    for (std::uint32_t y = 0; y < sourceHeight_; ++y) {
      // The horizontal pass filters every source row for this block's columns, so the vertical
      // pass can reach any source row its taps name.
      kernels.filterRow(firstRow + y * rowStride, columnTaps, first, columns, cache_.data() + y * cacheStride);
    }
    for (std::uint32_t y = 0; y < destinationHeight_; ++y) {
      kernels.filterCache(cache_.data(), cacheStride, rowTaps, y, columns,
                          reinterpret_cast<std::uint32_t*>(out + y * destinationPitch) + first);
    }
  }
}

Resampler& ResamplerSlot::prepare(std::uint32_t destinationWidth, std::uint32_t destinationHeight,
                                  std::uint32_t sourceWidth, std::uint32_t sourceHeight, ScalingFilter filter) {
  // A new Resampler is built on the first call, or when fits() finds a changed size or filter. The
  // returned reference stays valid until a call that rebuilds.
  if (!resampler_ || !resampler_->fits(destinationWidth, destinationHeight, sourceWidth, sourceHeight, filter)) {
    resampler_.emplace(destinationWidth, destinationHeight, sourceWidth, sourceHeight, filter);
  }
  return *resampler_;
}

}  // namespace zet
