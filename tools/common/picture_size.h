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

// The largest side a tool takes: beyond it the byte count of a frame no
// longer fits the arithmetic of the readers and the encoder (65536 x 65536
// pixels of 4 bytes are 16 GiB, far past what a frame is).
inline constexpr std::uint32_t kLargestSide = 65536;

// Empty unless `text` is two whole numbers from 1 to kLargestSide around an
// 'x'.
std::optional<PictureSize> parsePictureSize(const std::string& text);

// A --size WxH option that fills `size` and names a malformed value.
CLI::Option* addSizeOption(CLI::App& app, PictureSize& size, const std::string& description);

}  // namespace zet::tool
