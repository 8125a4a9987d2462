// Quick play: "&Play", Enter in the name box or a double-click. House video
// files go to one Movra player, older-format files to one Pelko player, and
// anything else to the desktop's handler.
#pragma once

#include <string>

#include "frontend/model/launch_context.h"

namespace frontend {

enum class QuickPlayResult {
  Done,
  OpenListEditor,  // the selection is a list file: the window opens the list editor on it
};

QuickPlayResult quickPlay(const std::string& selection, LaunchContext& context);

// The selection names a list file (".lst" or ".list", any case).
bool isListSelection(const std::string& selection);

}  // namespace frontend
