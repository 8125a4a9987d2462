#include "movramake/ratecontrol/frame_size_estimate.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "movramake/ratecontrol/band_counts.h"
#include "movramake/ratecontrol/byte_entropy.h"
#include "movramake/ratecontrol/global_shift.h"
#include "movramake/pipeline/processor_count.h"
#include "movramake/pipeline/worker_pool.h"

namespace movra {
namespace {

std::size_t planeBytes(unsigned plane, const PlaneGeometry& geometry) {
  return plane == kCr || plane == kCb ? geometry.chromaBytes() : geometry.lumaBytes();
}

// The planes are counted in bands on the worker threads, since the caller
// estimates every frame as it arrives while the helpers would wait. Adding
// the bands' counts gives exactly the counts of one pass.
constexpr std::size_t kBandBytes = 32 * 1024;


struct Band {
  unsigned plane;
  std::size_t begin, end;
};

// Where each plane's pixels are looked up in the previous picture.
struct PlaneMotion {
  std::uint32_t width = 0, height = 0;
  PlaneShift shift;
};

// All values of a key frame; of other frames, those that changed by more
// than 2 since the previous picture.
void countBand(const std::uint8_t* plane, const std::uint8_t* previous, const Band& band, BandCounts& counts) {
  if (!previous) {
    for (std::size_t i = band.begin; i < band.end; ++i) ++counts[plane[i]];
    return;
  }
  for (std::size_t i = band.begin; i < band.end; ++i) {
    const bool changed = std::abs(plane[i] - previous[i]) > 2;
    countIf(counts, i, plane[i], changed);
  }
}

void countAll(const std::uint8_t* values, std::size_t begin, std::size_t end, BandCounts& counts) {
  for (std::size_t i = begin; i < end; ++i) ++counts[values[i]];
}

// Values that changed by more than 2 since the previous picture moved by
// `motion.shift`; what the shift brings in from outside counts as changed.
// The band is walked row piece by row piece, each split where the shifted
// row leaves the previous picture.
void countShiftedBand(const std::uint8_t* plane, const std::uint8_t* previous, const Band& band,
                      const PlaneMotion& motion, BandCounts& counts) {
  const auto width = static_cast<std::ptrdiff_t>(motion.width), height = static_cast<std::ptrdiff_t>(motion.height);
  const std::ptrdiff_t dx = motion.shift.dx, dy = motion.shift.dy;
  // Columns whose shifted column lies inside the previous picture.
  const std::ptrdiff_t firstInside = std::clamp<std::ptrdiff_t>(-dx, 0, width);
  const std::ptrdiff_t endInside = std::clamp<std::ptrdiff_t>(width - dx, firstInside, width);
  for (auto start = static_cast<std::ptrdiff_t>(band.begin); start < static_cast<std::ptrdiff_t>(band.end);) {
    const std::ptrdiff_t row = start / width, rowStart = row * width;
    const std::ptrdiff_t end = std::min(static_cast<std::ptrdiff_t>(band.end), rowStart + width);
    const std::uint8_t* values = plane + rowStart;
    const std::ptrdiff_t first = start - rowStart, last = end - rowStart;
    if (row + dy < 0 || row + dy >= height) {
      countAll(values, static_cast<std::size_t>(first), static_cast<std::size_t>(last), counts);
    } else {
      const std::uint8_t* before = previous + (row + dy) * width + dx;
      const std::ptrdiff_t compareFrom = std::clamp(firstInside, first, last);
      const std::ptrdiff_t compareTo = std::clamp(endInside, compareFrom, last);
      countAll(values, static_cast<std::size_t>(first), static_cast<std::size_t>(compareFrom), counts);
      for (std::ptrdiff_t x = compareFrom; x < compareTo; ++x) {
        countIf(counts, static_cast<std::size_t>(x), values[x], std::abs(values[x] - before[x]) > 2);
      }
      countAll(values, static_cast<std::size_t>(compareTo), static_cast<std::size_t>(last), counts);
    }
    start = end;
  }
}

}  // namespace

std::uint64_t estimateFrameBytes(const FramePlanes& frame, const FramePlanes& previous, bool key,
                                 const PlaneGeometry& geometry, bool followMotion) {
  // Chroma moves half as far as luma; alpha with it.
  std::array<PlaneMotion, kPlaneCount> motion{};
  if (followMotion && !key) {
    const PlaneShift luma =
        findGlobalShift(frame.plane[kLuma], previous.plane[kLuma], geometry.lumaWidth, geometry.lumaHeight);
    for (unsigned p = 0; p < kPlaneCount; ++p) {
      const bool chroma = p == kCr || p == kCb;
      motion[p] = {chroma ? geometry.chromaWidth : geometry.lumaWidth,
                   chroma ? geometry.chromaHeight : geometry.lumaHeight,
                   chroma ? PlaneShift{luma.dx / 2, luma.dy / 2} : luma};
    }
  }
  std::vector<Band> bands;
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!frame.plane[p]) continue;
    const std::size_t bytes = planeBytes(p, geometry);
    for (std::size_t begin = 0; begin < bytes; begin += kBandBytes) {
      bands.push_back({p, begin, std::min(bytes, begin + kBandBytes)});
    }
  }
  std::vector<BandCounts> counts(bands.size(), BandCounts{});
  runParallel(static_cast<std::uint32_t>(bands.size()), processorCount(), [&](std::uint32_t i) {
    const Band& band = bands[i];
    if (followMotion && !key) {
      countShiftedBand(frame.plane[band.plane], previous.plane[band.plane], band, motion[band.plane], counts[i]);
    } else {
      countBand(frame.plane[band.plane], key ? nullptr : previous.plane[band.plane], band, counts[i]);
    }
  });

  std::uint64_t total = 0;
  for (std::size_t i = 0; i < bands.size();) {
    // Each plane's entropy is taken over its own counts.
    ByteHistogram plane{};
    const unsigned p = bands[i].plane;
    for (; i < bands.size() && bands[i].plane == p; ++i) {
      for (unsigned v = 0; v < kCountedValues; ++v) plane[v] += counts[i][v];
    }
    total += entropyBytes(plane);
  }
  return key ? total * 3 / 2 : total;
}

}  // namespace movra
