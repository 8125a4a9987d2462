// Folders where a program may keep the files it writes.
#pragma once

#include <string>

namespace platform {

// The user's settings folder: $XDG_CONFIG_HOME, else ~/.config; without a
// trailing '/'.
std::string userConfigFolder();

// True when new files can be made in the folder: it exists, and neither its
// permissions nor a read-only mount stand in the way.
bool canCreateFilesIn(const char* folder);

}  // namespace platform
