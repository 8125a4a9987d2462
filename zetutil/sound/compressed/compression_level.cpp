#include "zetutil/sound/compressed/compression_level.h"

#include <array>

namespace zet::compressed {

namespace {

// Indexed by level / 10; the limits carry one more entry so that the
// interpolation of the nineties has an upper end.
constexpr std::array<std::uint32_t, 10> kByteMasks = {0xFF, 0xFE, 0xFE, 0xFC, 0xFC, 0xF8, 0xF8, 0xF0, 0xF0, 0xE0};
constexpr std::array<std::uint32_t, 11> kByteLimits = {0, 1, 2, 2, 3, 6, 8, 12, 16, 24, 32};
constexpr std::array<std::uint32_t, 10> kWordMasks = {0xFFFF, 0xFFFC, 0xFFF8, 0xFFF0, 0xFFC0,
                                                      0xFF80, 0xFF00, 0xFE00, 0xFC00, 0xF800};
constexpr std::array<std::uint32_t, 11> kWordLimits = {0, 4, 8, 16, 64, 128, 256, 512, 1024, 2048, 3072};

}  // namespace

LossySettings lossySettings(std::uint32_t level, bool sixteenBit) {
  const std::uint32_t tens = (level % 100) / 10;
  const std::uint32_t fraction = level % 10;
  const auto& masks = sixteenBit ? kWordMasks : kByteMasks;
  const auto& limits = sixteenBit ? kWordLimits : kByteLimits;
  const std::uint32_t low = limits[tens];
  const std::uint32_t high = limits[tens + 1];
  return {masks[tens], low + (high - low) * fraction / 10};
}

}  // namespace zet::compressed
