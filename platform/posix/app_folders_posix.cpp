#include "platform/app_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// The home folder: $HOME, else the password database.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::string userConfigFolder() {
  // A relative XDG_CONFIG_HOME is not valid and is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return config && config[0] == '/' ? std::string(config) : homeFolder() + "/.config";
}

bool canCreateFilesIn(const char* folder) {
  struct stat status {};
  return folder && *folder && stat(folder, &status) == 0 && S_ISDIR(status.st_mode) &&
         access(folder, W_OK | X_OK) == 0;
}

}  // namespace platform
