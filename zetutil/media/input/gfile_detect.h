// Finding the reader that serves a source: the readers are tried in a fixed
// order and the first that accepts the file wins.
#pragma once

#include <string>

#include "zetutil/media/input/gfile_record.h"

namespace zet {

// Fills the head's type, type name, source size, depth, frame count, rate,
// sound and alpha, and opens the serving reader in `state`. False when no
// reader accepts the file.
bool detectSource(GFileState& state, const std::string& name);

// The house video reader on the accepted file, or on the movie inside the
// executable; also used to open it again after a fault.
MovraReader* openMovraReader(const GFileState& state);

// Opens the AVI reader on `name` into `state.avi`, which keeps it only when
// its video stream decodes. Everything the open allocates is the record's,
// so a fault inside it leaks nothing.
bool openAviReader(GFileState& state, const std::string& name, bool& streamWithoutDecoder);

}  // namespace zet
