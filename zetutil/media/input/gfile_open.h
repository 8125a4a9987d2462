// Opening a source: detection, then the range, geometry and rates that the
// frame pipeline follows.
#pragma once

#include "zetutil/media/input/gfile_record.h"

namespace zet {

// The record of an opened source, or null after reporting why (no message
// when the record itself cannot be allocated).
GFile* openSource(const char* name, const OpenRequest& request);

// Frees the record and everything it holds.
void closeSource(GFile* file);

// Back to the first frame: the next fetch skips to the first wanted frame.
void resetSource(GFile* file);

}  // namespace zet
