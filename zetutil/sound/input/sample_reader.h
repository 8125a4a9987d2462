// The sample reader: one source frame at a time out of the record's buffer,
// refilled from the source as it empties.
#pragma once

#include <cstdint>

#include "zetutil/sound/input/sfile_state.h"

namespace zet {

// The next source frame as signed 16-bit values (8-bit samples scaled up),
// a mono sample in both channels. False when the sound has ended.
// `state.sourceEnded` is set with the last frame.
bool readSourceFrame(SFilePrivate& state, std::int32_t frame[2]);

}  // namespace zet
