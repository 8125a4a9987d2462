// Picture sizes as the tools take them on the command line: "WxH".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zet::tool {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Empty unless `text` is two whole positive numbers around an 'x'.
std::optional<PictureSize> parsePictureSize(const std::string& text);

}  // namespace zet::tool
