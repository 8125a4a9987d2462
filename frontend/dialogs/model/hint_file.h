// The compressors' hint text travels to the tool in a temporary file of its
// own, named by the hint switch; the tool deletes the file once read.
#pragma once

#include <string>

#include "frontend/model/services.h"

namespace frontend::dialogs {

// Writes the hint text byte for byte, without terminator, into a new file in
// the temporary folder and returns the hint switch /@"*NAME". Nothing when
// the text, trimmed, is empty; nothing either when the file cannot be
// written, which is said, since the run then goes without its hints.
std::string writeHintFile(const std::string& hintText, MessageBoxes& boxes);

}  // namespace frontend::dialogs
