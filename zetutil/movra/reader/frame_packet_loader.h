// Bringing frame n's packet into the reader's frame buffer.
#pragma once

#include <cstdint>

#include "zetutil/movra/reader/movra_reader.h"

namespace zet {

// Loads packet `frame` (1-based, 1..frames) and makes it the current frame.
// A read that comes back short marks the reader failed. The frame buffer
// grows to the packet; a packet it cannot grow to is left empty (a damaged
// frame), so one huge packet costs memory only when it is read. While video
// is off, a packet beyond the read-ahead size is cut to its sound part.
void loadFramePacket(MovraReader& reader, std::uint32_t frame);

// Reads one read-ahead chunk when the ring has drained below three quarters.
void topUpReadAhead(MovraReader& reader);

}  // namespace zet
