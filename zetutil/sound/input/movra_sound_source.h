// The sound track of a house video file, also of one inside a self-playing
// executable.
#pragma once

#include <cstdint>
#include <string>

#include "zetutil/sound/input/sound_source.h"

namespace zet {

enum class MovraSoundOpening { Opened, NotMovra, NoSound };

// `name` already carries its extension. NoSound: the file is a house video
// file without a sound track at table position `track`.
MovraSoundOpening openMovraSound(const std::string& name, std::uint32_t track, OpenedSound& opened);
// The movie an executable holds (its string table gives the offset).
MovraSoundOpening openEmbeddedMovraSound(const std::string& name, std::uint32_t track, OpenedSound& opened);

}  // namespace zet
