#include "tools/common/pixel_limit_option.h"

#include <CLI/CLI.hpp>

#include "zetutil/core/pixel_limit.h"

namespace zet::tool {

CLI::Option* addMaxPixelsOption(CLI::App& app) {
  // A callback rather than a bound variable: the limit is process-wide, and
  // the tool must not be able to read a picture before it is in force.
  return app
      .add_option_function<std::uint64_t>(
          "--max-pixels", [](const std::uint64_t& pixels) { setPixelLimit(pixels); },
          "largest picture decoded, in pixels (width x height)")
      ->type_name("N")
      ->default_str(std::to_string(kDefaultPixelLimit))
      ->check(CLI::Range(std::uint64_t{1}, UINT64_MAX).description(""));
}

std::optional<std::string> refusePictureSize(std::uint64_t width, std::uint64_t height) {
  if (pixelsWithinLimit(width, height)) return std::nullopt;
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the limit of " +
         std::to_string(pixelLimit()) + " (--max-pixels)";
}

}  // namespace zet::tool
