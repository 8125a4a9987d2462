// The still-image formats by content: what a probe reports, the reader and
// writer of each format, and the order in which media input tries them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "zetutil/media/still/image_descriptor.h"

namespace zet::still {

// Size and delivered depth of a picture, known without decoding it.
struct StillProbe {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits = 0;  // the depth the reader delivers: 1, 4, 8, 16, 24 or 32
  bool alpha = false;      // the reader also fills an 8-bit alpha picture
};

using ProbeFunction = int (*)(std::span<const std::uint8_t> file, StillProbe& probe);
// Fills `image` with the probed size and depth; with `alpha` not null and a
// picture that has alpha, also fills `alpha` as an 8-bit picture of the same
// size with a grey colour table.
using ReadFunction = int (*)(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// Writes the descriptor's rectangle. `option` is the format's option or,
// for JPEG, the quality; formats without one ignore it.
using WriteFunction = int (*)(const char* name, const ImageDescriptor& image, std::int32_t option);

struct StillFormat {
  std::string_view name;  // "bmp", "pcx", "tga", ...
  ProbeFunction probe;
  ReadFunction read;
  WriteFunction write;  // null for a format that is read only
};

// Every format in media input's order of detection.
std::span<const StillFormat> stillFormats();

// The first format whose probe accepts the file, or null with this
// thread's reason: the refusal of the first probe that knew the file but
// not its variant or size, else "not a picture of a known format".
const StillFormat* detectStillFormat(std::span<const std::uint8_t> file, StillProbe& probe);

const StillFormat* stillFormatNamed(std::string_view name);

}  // namespace zet::still
