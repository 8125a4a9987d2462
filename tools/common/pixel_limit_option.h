// --max-pixels: the largest picture a tool decodes, so that a hostile header
// cannot make it spend gigabytes. The value becomes the library's
// process-wide limit, which its readers already honour; the tools check it
// themselves before sizing buffers of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace zet::tool {

// Adds --max-pixels N to `app`, defaulting to the library's limit; the
// parsed value is set as the process-wide limit as soon as it is read.
CLI::Option* addMaxPixelsOption(CLI::App& app);

// Empty when a width x height picture is within the limit; otherwise the
// reason, naming the size, the limit and the option.
std::optional<std::string> refusePictureSize(std::uint64_t width, std::uint64_t height);

}  // namespace zet::tool
