// The real forms of the front end's services that need no window.
#include "frontend/model/services.h"

#include <ctime>

#include "platform/file.h"
#include "platform/process.h"

namespace frontend {

std::string nameInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.starts_with('/')) return name;
  return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

bool FolderFileProbe::canRead(const std::string& name) const {
  const platform::FileHandle file = platform::openFile(nameInFolder(folder_, name).c_str(), {});
  if (file == platform::kInvalidFile) return false;
  platform::closeFile(file);
  return true;
}

std::optional<std::int64_t> PlatformLocalChannel::send(const std::string& peer, const platform::LocalMessage& message,
                                                        int timeoutMilliseconds) {
  return platform::sendLocalMessage(peer, message, timeoutMilliseconds);
}

Date SystemCalendar::today() const {
  // The front end has one thread, so std::localtime's shared result is safe.
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

bool PlatformDesktop::open(const std::string& fileOrAddress, std::string& error) {
  return platform::openWithDesktop(fileOrAddress, &error);
}

}  // namespace frontend
