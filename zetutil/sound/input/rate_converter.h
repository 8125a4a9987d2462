// Turns the source's sample frames into output frames: the rate converter
// (one to one, averaging down, interpolating up), the channel count and the
// sample size.
#pragma once

#include <cstdint>

#include "zetutil/sound/input/sfile_state.h"

namespace zet {

// Writes whole output frames into `buffer` while the sound lasts and a
// frame fits in `bytes`; the bytes written.
std::uint32_t convertSound(SFilePrivate& state, std::uint8_t* buffer, std::uint32_t bytes);

// The output frames `inputFrames` source frames become at these rates:
// equal, ceil(frames x rate / source) when averaging down, and rounded when
// interpolating up.
std::uint64_t convertedFrames(std::uint64_t inputFrames, std::uint32_t sourceRate, std::uint32_t rate);

}  // namespace zet
