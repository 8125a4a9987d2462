/*
 * Turns header speeds into the reader's rate code, and a writer's rate back into header fields.
 * Both directions use units of 10 microseconds, so a code of -3333 is a 33.33 ms period.
 */
#include "zetutil/media/flic/flic_frame_period.h"

#include "zetutil/media/flic/flic_format.h"

namespace zet::flic {
namespace {

constexpr std::int64_t kUnitsPerMillisecond = 100;
constexpr std::int64_t kLongestPeriodMilliseconds = 30000;
constexpr std::int64_t kFallbackMilliseconds = 200;
constexpr std::int64_t kFliUnitsPerTick = 100000;
constexpr std::int64_t kFliTicksPerSecond = 70;

}  // namespace

std::int32_t rateCodeOf(std::uint16_t magic, std::uint32_t speed, std::int32_t exactPeriod) {
  if (magic == kMagicFli) {
    // 64 bits: a 32-bit speed times 100000 does not fit 32.
    std::int64_t period = std::int64_t{speed} * kFliUnitsPerTick / kFliTicksPerSecond;
    // Example: a speed of 5 ticks gives 500000 / 70 = 7142 units, a code of -7142.
    if (period == 0 || period > kLongestPeriodMilliseconds * kUnitsPerMillisecond) {
      period = kFallbackMilliseconds * kUnitsPerMillisecond;
    }
    return static_cast<std::int32_t>(-period);
  }
  std::int64_t milliseconds = speed;
  if (milliseconds == 0 || milliseconds > kLongestPeriodMilliseconds) milliseconds = kFallbackMilliseconds;
  const std::int64_t exact = exactPeriod;
  // Example: speed 33 with exact -3333 keeps -3333; with exact -3400 the period rounds to 34, so
  // -3300 is used.
  if (exact < 0 && -exact / kUnitsPerMillisecond == milliseconds) return exactPeriod;
  return static_cast<std::int32_t>(-milliseconds * kUnitsPerMillisecond);
}

HeaderPeriod headerPeriodOf(std::int32_t rate) {
  if (rate >= 0) return {static_cast<std::uint32_t>(rate), 0};
  // Widening before the negation keeps the lowest int32 rate from overflowing; a rate of -3333
  // gives speed 33 and exact -3333.
  return {static_cast<std::uint32_t>(-std::int64_t{rate} / kUnitsPerMillisecond), rate};
}

}  // namespace zet::flic
