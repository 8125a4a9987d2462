// Frame range and frame rates of an opened source: which source frames are
// taken, at which rate they play, and how many frames the output has.
#pragma once

#include <cstdint>

namespace zet {

// Still images, sound-only sources and sources whose rate has a zero part
// play at this rate.
inline constexpr std::uint32_t kDefaultRateNumerator = 15;
inline constexpr std::uint32_t kDefaultRateDenominator = 1;
// "All frames" for an open's last frame argument of 0.
inline constexpr std::uint32_t kAllFrames = 16777215;

// Products of three 32-bit counts and rates need more than 64 bits.
__extension__ using WideCount = unsigned __int128;

struct Fraction {
  std::uint32_t numerator = 0;
  std::uint32_t denominator = 1;
};

// Lowest terms, or 15/1 when either part is 0.
Fraction sourceRate(std::uint64_t numerator, std::uint64_t denominator);

// Frames per second of a period field: negative fields count 10-microsecond
// units, others milliseconds (the raw dump reverses the sign rule).
Fraction rateOfPeriod(std::int32_t field);
Fraction rateOfRawPeriod(std::int32_t field);

struct FrameRange {
  std::uint32_t first = 1;  // 1-based
  std::uint32_t frames = 1;
};

// The wanted range cut to the source; a last frame before the first gives
// the first frame alone. `sourceFrames` is at least 1.
FrameRange frameRange(std::uint32_t firstArgument, std::uint32_t lastArgument, std::uint32_t sourceFrames);

struct RatePlan {
  Fraction source;
  Fraction forced;    // play_num / play_den
  Fraction adjusted;  // rate_num / rate_den
  std::uint32_t outputFrames = 1;
  std::int32_t rateCode = 0;
};

// The forced rate is the arguments' when both are positive, else the
// source's; the adjusted rate is the arguments' when both are positive and
// give at least one frame, else the forced one.
RatePlan planRates(Fraction source, std::int32_t forcedNumerator, std::int32_t forcedDenominator,
                   std::int32_t adjustedNumerator, std::int32_t adjustedDenominator, std::uint32_t frames);

}  // namespace zet
