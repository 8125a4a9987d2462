// The analyzer (button 160), file information (154) and system information
// (158): outside programs started with the selection.
#pragma once

#include <string>

#include "frontend/model/launch_context.h"

namespace frontend {

inline constexpr const char* kOnlyMovraOrPelkoAnalysis = "You can only analyze Movra or Pelko video files.";

// True when a program started.
bool analyzeFile(const std::string& selection, LaunchContext& context);
bool showFileInformation(const std::string& selection, LaunchContext& context);
bool showSystemInformation(LaunchContext& context);

}  // namespace frontend
