// The list side of the open record (see gfile_list.h for the entries).
#pragma once

#include <string>

#include "zetutil/media/input/gfile_get.h"
#include "zetutil/media/input/gfile_record.h"

namespace zet {

enum class ListOpening {
  Opened,
  Refused,   // no list file, a line too long, a list that names itself or lists nested too deep
  Reported,  // an entry failed (with its own message) or there were no frames
};

// Opens every entry once to count the list's frames and sizes.
ListOpening openList(GFileState& state, const std::string& name);

// The next frame of the current entry, opening the next entry when it has
// ended; the entry runs its own pipeline with `filters`.
bool fetchListFrame(GFileState& state, const FrameFilters& filters);

void resetList(GFileState& state);
void closeList(GFileState& state);

}  // namespace zet
