// The format of a raw sound file given to movra-convert: "RATE:BITS:CHANNELS".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zet::convert_tool {

struct PcmFormat {
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::uint32_t channels = 0;
};

// Empty unless the text is three decimal numbers, a rate above 0, 8 or 16
// bits and 1 or 2 channels.
std::optional<PcmFormat> readPcmFormat(const std::string& text);

}  // namespace zet::convert_tool
