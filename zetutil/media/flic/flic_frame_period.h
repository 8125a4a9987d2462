// A flic's frame period: the header's speed field, with an exact period
// beside it in FLC files, and the reader's `rate_code` (minus the period in
// units of 10 microseconds).
#pragma once

#include <cstdint>

namespace zet::flic {

// FLC speeds are milliseconds, FLI speeds 1/70 seconds. A speed of 0 or a
// period above 30 seconds plays at 200 ms. An FLC exact period is taken when
// it rounds to the speed.
std::int32_t rateCodeOf(std::uint16_t magic, std::uint32_t speed, std::int32_t exactPeriod);

// What a writer records for `rate`: milliseconds when >= 0, else minus the
// period in units of 10 microseconds, which keeps the exact period beside
// the speed in whole milliseconds (rounded toward zero).
struct HeaderPeriod {
  std::uint32_t speed;
  std::int32_t exactPeriod;
};
HeaderPeriod headerPeriodOf(std::int32_t rate);

}  // namespace zet::flic
