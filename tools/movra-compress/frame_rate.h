// Frame rates as movra-compress takes them: a fraction of two positive
// numbers within what any video source runs at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace movra::compress {

struct FrameRate {
  std::uint32_t num = 0;
  std::uint32_t div = 0;
  double perSecond() const { return static_cast<double>(num) / div; }
};

// "N" (N/1) or "N<separator>D"; empty when either number is not a whole
// positive number or the rate is outside kLowestRate..kHighestRate.
std::optional<FrameRate> parseFrameRate(const std::string& text, char separator);

// Beyond these the per-frame byte budget (data rate / frame rate) stops
// making sense: a rate outside them is a typing error or a damaged header.
inline constexpr double kLowestRate = 0.01;
inline constexpr double kHighestRate = 1000.0;

}  // namespace movra::compress
