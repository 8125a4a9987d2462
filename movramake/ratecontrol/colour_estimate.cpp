#include "movramake/ratecontrol/colour_estimate.h"

#include <algorithm>
#include <cstdlib>

#include "movramake/ratecontrol/byte_entropy.h"
#include "zetutil/movra/format/rate_units.h"

namespace movra {
namespace {

constexpr std::uint32_t kCheapestColour = 640;
// A colour is never estimated dearer than its eight bits sent plain.
constexpr std::uint32_t kDearestColour = zet::kRateUnitsPerByte;

}  // namespace

void estimateColourCost(const std::uint8_t* plane, const std::uint8_t* reference, std::size_t bytes,
                        ColourEstimate& colour) {
  ByteHistogram counts{};
  std::uint64_t counted = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    const bool changes = i == 0 || plane[i] != plane[i - 1];
    const bool isNew = !reference || std::abs(plane[i] - reference[i]) > 1;
    if (changes && isNew) {
      ++counts[plane[i]];
      ++counted;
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
