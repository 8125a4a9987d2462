// Sound stored plainly in a file: the samples of a WAV file's "data" chunk,
// or a headerless raw sound file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zetutil/sound/input/sound_source.h"

namespace zet {

// Empty when the file does not open or is no readable PCM WAV file.
std::optional<OpenedSound> openWaveSound(const std::string& name);

enum class RawOpening { Opened, NoFile, Refused };

// A raw sound file described by `rawFormat` (bit 0 stereo, bit 1 16-bit,
// bits 3 and up the rate), read from `skip` bytes on (clamped to the last
// byte; an empty file is an empty sound). Refused for a rate of 0.
RawOpening openRawSound(const std::string& name, std::uint32_t rawFormat, std::uint64_t skip, OpenedSound& opened);

}  // namespace zet
