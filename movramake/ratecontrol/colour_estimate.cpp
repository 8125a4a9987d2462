#include "movramake/ratecontrol/colour_estimate.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "movramake/pipeline/processor_count.h"
#include "movramake/pipeline/worker_pool.h"
#include "movramake/ratecontrol/band_counts.h"
#include "movramake/ratecontrol/byte_entropy.h"
#include "zetutil/movra/format/rate_units.h"

namespace movra {
namespace {

constexpr std::uint32_t kCheapestColour = 640;
// A colour is never estimated dearer than its eight bits sent plain.
constexpr std::uint32_t kDearestColour = zet::kRateUnitsPerByte;

// The plane is counted in bands on the worker threads; adding the bands'
// counts in band order gives exactly the counts of one pass, whatever the
// number of threads.
constexpr std::size_t kBandBytes = 32 * 1024;

// Counts the values that start a new colour.
void countBand(const std::uint8_t* plane, const std::uint8_t* reference, std::size_t begin, std::size_t end,
               BandCounts& counts) {
  if (begin == 0 && end > 0) {
    countIf(counts, 0, plane[0], !reference || std::abs(plane[0] - reference[0]) > 1);
    begin = 1;
  }
  if (!reference) {
    for (std::size_t i = begin; i < end; ++i) countIf(counts, i, plane[i], plane[i] != plane[i - 1]);
    return;
  }
  for (std::size_t i = begin; i < end; ++i) {
    const unsigned changes = plane[i] != plane[i - 1];
    const unsigned isNew = std::abs(plane[i] - reference[i]) > 1;
    countIf(counts, i, plane[i], changes & isNew);
  }
}

}  // namespace

void estimateColourCost(const std::uint8_t* plane, const std::uint8_t* reference, std::size_t bytes,
                        ColourEstimate& colour) {
  const auto bands = static_cast<std::uint32_t>((bytes + kBandBytes - 1) / kBandBytes);
  std::vector<BandCounts> bandCounts(bands, BandCounts{});
  runParallel(bands, processorCount(), [&](std::uint32_t band) {
    const std::size_t begin = std::size_t{band} * kBandBytes;
    countBand(plane, reference, begin, std::min(bytes, begin + kBandBytes), bandCounts[band]);
  });
  ByteHistogram counts{};
  std::uint64_t counted = 0;
  for (const BandCounts& band : bandCounts) {
    for (unsigned v = 0; v < kCountedValues; ++v) {
      counts[v] += band[v];
      counted += band[v];
    }
  }
  colour.entropyCost =
      counted == 0 ? kCheapestColour
                   : static_cast<std::uint32_t>(entropyBytes(counts) * zet::kRateUnitsPerByte / counted);
  const std::int64_t corrected = std::int64_t{colour.entropyCost} + colour.correction;
  colour.cost = static_cast<std::uint32_t>(std::clamp<std::int64_t>(corrected, kCheapestColour, kDearestColour));
  colour.sample = colour.cost / zet::kRateUnitsPerBit;
  colour.weight = 1;
}

void correctColourCost(ColourEstimate& colour) {
  const std::uint64_t sampled = std::uint64_t{colour.sample} * zet::kRateUnitsPerBit / colour.weight;
  colour.correction = static_cast<std::int64_t>(sampled) - colour.entropyCost;
}

}  // namespace movra
