/*
 * Returns ZET_WIN_INI when set and non-empty, else win.ini under the user config folder.
 */
#include <cstdlib>

#include "platform/app_folders.h"
#include "platform/profile.h"

namespace platform {

std::string winIniPath() {
  if (const char* named = std::getenv("ZET_WIN_INI"); named && *named) return named;
  return userConfigFolder() + "/zet-video-tools/win.ini";
}

}  // namespace platform
