// How a compression level (0 .. 99) turns into the lossy settings of the
// difference coding: a mask that drops the low bits of each difference and
// the largest error a dropped bit may cause before the exact difference is
// sent instead.
#pragma once

#include <cstdint>

namespace zet::compressed {

struct LossySettings {
  std::uint32_t deltaMask = 0;
  std::uint32_t errorLimit = 0;
};

// Level 0 is lossless for both sample sizes. The error limit is interpolated
// between the tens of the level.
LossySettings lossySettings(std::uint32_t level, bool sixteenBit);

}  // namespace zet::compressed
