#include "tools/movra-convert/pcm_format.h"

#include <charconv>
#include <string_view>

namespace zet::convert_tool {
namespace {

// The number at the start of `text` up to `end` (or the text's end), the
// rest after that separator left in `text`.
std::optional<std::uint32_t> takeNumber(std::string_view& text, char end) {
  const std::size_t stop = end ? text.find(end) : text.size();
  if (stop == std::string_view::npos) return std::nullopt;
  const std::string_view digits = text.substr(0, stop);
  std::uint32_t value = 0;
  const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || rest != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  text.remove_prefix(end ? stop + 1 : stop);
  return value;
}

}  // namespace

std::optional<PcmFormat> readPcmFormat(const std::string& text) {
  std::string_view rest = text;
  const auto rate = takeNumber(rest, ':');
  const auto bits = rate ? takeNumber(rest, ':') : std::nullopt;
  const auto channels = bits ? takeNumber(rest, '\0') : std::nullopt;
  if (!channels || *rate == 0 || (*bits != 8 && *bits != 16) || (*channels != 1 && *channels != 2)) {
    return std::nullopt;
  }
  return PcmFormat{*rate, *bits, *channels};
}

}  // namespace zet::convert_tool
