/*
 * Opens a tool's input as a stdio stream, refusing anything except regular files and block
 * devices. It opens non-blocking so a FIFO cannot stall, checks the type with fstat, and restores
 * blocking mode before fdopen takes over the descriptor.
 */
#include "tools/common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zet::tool {

InputFile openInputFile(const std::string& name, std::string& error) {
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    error = "cannot open " + name + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  // If fstat fails, info stays zeroed, so the message says "is not a regular file".
  if (fstat(descriptor, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode))) {
    ::close(descriptor);
    error = name + (S_ISDIR(info.st_mode) ? " is a folder" : " is not a regular file") + ", so it is not read";
    return nullptr;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  InputFile file(fdopen(descriptor, "rb"));
  // When fdopen fails, the descriptor is still open and must be closed here.
  if (!file) {
    ::close(descriptor);
    error = "cannot open " + name;
  }
  return file;
}

}  // namespace zet::tool
