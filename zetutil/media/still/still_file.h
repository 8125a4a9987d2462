// Files of the still-image codecs: a whole file read into memory, and the
// writers' common path, which encodes in memory and replaces the file in
// one step, so a failed write leaves no file and an existing one untouched.
#pragma once

#include <functional>

#include "zetutil/media/still/byte_writer.h"

namespace zet::still {

// 0, or kStillOpenFailed / kStillTooLarge / kStillNoMemory with a reason.
int readStillFile(const char* name, ByteBuffer& bytes);

// Runs `encode` and writes what it produced under `name`. Every writer goes
// through here, one at a time.
int writeStillFile(const char* name, const std::function<int(ByteBuffer&)>& encode);

}  // namespace zet::still
