/*
 * Frame-rate arithmetic for opening: fractions reduced to fit 32 bits, period fields turned into
 * rates, a requested frame range clamped, and the source, forced and adjusted rates planned
 * together with the output frame count. In planRates, a rate that is not given falls back to the
 * one before it.
 */
#include "zetutil/media/input/gfile_rates.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace zet {
namespace {

std::uint32_t saturateUnsigned(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// A rate counts as given only when both parts are positive.
Fraction givenRate(std::int32_t numerator, std::int32_t denominator, Fraction otherwise) {
  if (numerator <= 0 || denominator <= 0) return otherwise;
  return sourceRate(static_cast<std::uint64_t>(numerator), static_cast<std::uint64_t>(denominator));
}

// Output frames for `frames` source frames played at `forced` and delivered
// at `adjusted`, saturated to 64 bits.
std::uint64_t outputFrameCount(Fraction forced, Fraction adjusted, std::uint32_t frames) {
  // The count is frames times adjusted over forced. For example, 100 frames forced at 25/1 and
  // delivered at 30/1 give 100·30·1/(1·25) = 120.
  const WideCount top = WideCount{std::uint64_t{adjusted.numerator} * frames} * forced.denominator;
  const std::uint64_t bottom = std::uint64_t{adjusted.denominator} * forced.numerator;
  const WideCount count = top / bottom;
  return count > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                           : static_cast<std::uint64_t>(count);
}

}  // namespace

Fraction sourceRate(std::uint64_t numerator, std::uint64_t denominator) {
  // A zero part has no rate, so the default rate is used.
  if (numerator == 0 || denominator == 0) return {kDefaultRateNumerator, kDefaultRateDenominator};
  const std::uint64_t divisor = std::gcd(numerator, denominator);
  numerator /= divisor;
  denominator /= divisor;
  // A fraction past 32 bits keeps its value as nearly as 32 bits allow.
  while (numerator > std::numeric_limits<std::uint32_t>::max() ||
         denominator > std::numeric_limits<std::uint32_t>::max()) {
    numerator = std::max<std::uint64_t>(numerator / 2, 1);
    denominator = std::max<std::uint64_t>(denominator / 2, 1);
  }
  return {static_cast<std::uint32_t>(numerator), static_cast<std::uint32_t>(denominator)};
}

Fraction rateOfPeriod(std::int32_t field) {
  // Negative fields count 1/100000 s and others count 1/1000 s, so 40 and -4000 both give 25/1.
  if (field < 0) return sourceRate(100000, static_cast<std::uint64_t>(-std::int64_t{field}));
  return sourceRate(1000, static_cast<std::uint64_t>(field));
}

Fraction rateOfRawPeriod(std::int32_t field) {
  if (field > 0) return sourceRate(100000, static_cast<std::uint64_t>(field));
  return sourceRate(1000, static_cast<std::uint64_t>(-std::int64_t{field}));
}

// A 0 means from the first frame or to the last. A first of 5 and a last of 3 give one frame,
// because last never drops below first.
FrameRange frameRange(std::uint32_t firstArgument, std::uint32_t lastArgument, std::uint32_t sourceFrames) {
  std::uint32_t first = firstArgument == 0 ? 1 : firstArgument;
  std::uint32_t last = lastArgument == 0 ? kAllFrames : lastArgument;
  first = std::min(first, sourceFrames);
  last = std::max(std::min(last, sourceFrames), first);
  return {first, last - first + 1};
}

RatePlan planRates(Fraction source, std::int32_t forcedNumerator, std::int32_t forcedDenominator,
                   std::int32_t adjustedNumerator, std::int32_t adjustedDenominator, std::uint32_t frames) {
  RatePlan plan;
  plan.source = sourceRate(source.numerator, source.denominator);
  plan.forced = givenRate(forcedNumerator, forcedDenominator, plan.source);
  plan.adjusted = givenRate(adjustedNumerator, adjustedDenominator, plan.forced);
  // When the adjusted rate would yield no frame at all, the forced rate is used in its place.
  if (outputFrameCount(plan.forced, plan.adjusted, frames) == 0) plan.adjusted = plan.forced;
  plan.outputFrames = saturateUnsigned(std::max<std::uint64_t>(outputFrameCount(plan.forced, plan.adjusted, frames), 1));
  // This is minus the delivered frame period in 1/100000 s, so 25/1 gives -4000.
  plan.rateCode = -static_cast<std::int32_t>(
      std::min<std::uint64_t>(std::uint64_t{plan.adjusted.denominator} * 100000 / plan.adjusted.numerator,
                              std::numeric_limits<std::int32_t>::max()));
  return plan;
}

}  // namespace zet
