/*
 * Parses "WxH" sizes and wires that parse into a CLI11 --size option whose validator stores the
 * result directly into the caller's PictureSize.
 */
#include "tools/common/picture_size.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace zet::tool {

std::optional<PictureSize> parsePictureSize(const std::string& text) {
  const std::size_t split = text.find('x');
  if (split == std::string::npos) return std::nullopt;
  PictureSize size;
  const char* end = text.data() + text.size();
  const auto first = std::from_chars(text.data(), text.data() + split, size.width);
  const auto second = std::from_chars(text.data() + split + 1, end, size.height);
  // Each number must fill its whole side of the first 'x', so "640x480" passes while "640x480p",
  // "x480", " 640x480" and "640x480x2" fail; from_chars also refuses signs and values beyond
  // uint32.
  if (first.ec != std::errc{} || first.ptr != text.data() + split || second.ec != std::errc{} ||
      second.ptr != end || size.width == 0 || size.height == 0 || size.width > kLargestSide ||
      size.height > kLargestSide) {
    return std::nullopt;
  }
  return size;
}

CLI::Option* addSizeOption(CLI::App& app, PictureSize& size, const std::string& description) {
  return app.add_option("--size", description)
      ->type_name("WxH")
      ->check(CLI::Validator(
          [&size](std::string& text) {
            const std::optional<PictureSize> parsed = parsePictureSize(text);
            // A non-empty returned string makes CLI11 refuse the value with that text; the empty
            // string accepts it.
            if (!parsed) return "not WxH (1 to " + std::to_string(kLargestSide) + " on a side): " + text;
            size = *parsed;
            return std::string();
          },
          ""));
}

}  // namespace zet::tool
