// Picture sizes as the tools take them on the command line: "WxH".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace zet::tool {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Empty unless `text` is two whole positive numbers around an 'x'.
std::optional<PictureSize> parsePictureSize(const std::string& text);

// A --size WxH option that fills `size` and names a malformed value.
CLI::Option* addSizeOption(CLI::App& app, PictureSize& size, const std::string& description);

}  // namespace zet::tool
