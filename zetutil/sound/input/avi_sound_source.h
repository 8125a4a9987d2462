// The audio stream of an AVI file.
#pragma once

#include <cstdint>
#include <string>

#include "zetutil/sound/input/sound_source.h"

namespace zet {

// Audio stream number `track` (0 the first) of the AVI file `name`, when it
// is PCM with a whole format block. A file without video whose rate is not
// the sound's is not taken. False leaves nothing open.
bool openAviSound(const std::string& name, std::uint32_t track, OpenedSound& opened);

}  // namespace zet
