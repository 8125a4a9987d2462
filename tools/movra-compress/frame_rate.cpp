/*
 * Parses frame rates as whole-number fractions: positiveNumber accepts only a decimal number above
 * zero that fills its whole text, and parseFrameRate splits at the separator, takes 1 as the
 * divisor when there is none, and rejects rates outside kLowestRate..kHighestRate.
 */
#include "tools/movra-compress/frame_rate.h"

#include <charconv>

namespace movra::compress {
namespace {

std::optional<std::uint32_t> positiveNumber(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Examples: "25x" stops at 'x', so end falls short; "0" fails the zero test; a number past 32
  // bits sets error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<FrameRate> parseFrameRate(const std::string& text, char separator) {
  const std::size_t split = text.find(separator);
  const std::string_view whole(text);
  const std::optional<std::uint32_t> num = positiveNumber(whole.substr(0, split));
  const std::optional<std::uint32_t> div =
      split == std::string::npos ? std::optional<std::uint32_t>(1) : positiveNumber(whole.substr(split + 1));
  if (!num || !div) return std::nullopt;
  const FrameRate rate{*num, *div};
  if (rate.perSecond() < kLowestRate || rate.perSecond() > kHighestRate) return std::nullopt;
  return rate;
}

}  // namespace movra::compress
