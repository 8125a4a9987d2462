// Reading a sound record: progress, rounding to whole frames, then the list
// or the rate converter.
#pragma once

#include <cstdint>

#include "zetutil/sound/input/sfile_state.h"

namespace zet {

std::uint32_t getSound(SFilePrivate& state, std::uint8_t* buffer, std::uint32_t bytes);

}  // namespace zet
