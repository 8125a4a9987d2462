// What an output name asks for: the kind its extension selects, and
// whether that kind takes the frames given.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zet::output {

// Values of the record's `kind`.
enum OutputKind : std::uint32_t {
  kKindFlic = 0,
  kKindBmp = 1,
  kKindJpeg = 2,
  kKindTga = 3,
  kKindTiff = 4,
  kKindPcx = 5,
  kKindGif = 6,
  kKindPng = 7,
  kKindAvi = 128,
};

// The extension of the name's last part without its dot ("" for none).
std::string_view extensionOf(std::string_view name);

// The kind of the name's extension, compared in upper case; empty for an
// unknown extension, or for 32-bit frames to a kind that stores palette
// indices only (flic, PCX, GIF).
std::optional<OutputKind> outputKindFor(std::string_view name, bool trueColour);

// Kinds that write one still picture per frame.
inline bool isStillKind(OutputKind kind) { return kind != kKindFlic && kind != kKindAvi; }

}  // namespace zet::output
