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

// The AVI reader on `name` when its video stream decodes; null otherwise.
avi::AviReader* openAviReader(const std::string& name);
void closeAviReader(avi::AviReader* reader);

}  // namespace zet
