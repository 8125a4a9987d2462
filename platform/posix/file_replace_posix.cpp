#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>

#include "platform/file.h"

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinksFollowed = 40;

std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::optional<std::string> linkContents(const std::string& link) {
  std::string contents(PATH_MAX, '\0');
  const ssize_t length = readlink(link.c_str(), contents.data(), contents.size());
  if (length < 0 || static_cast<std::size_t>(length) >= contents.size()) return std::nullopt;
  contents.resize(static_cast<std::size_t>(length));
  return contents;
}

// A new file next to `target` that no one else uses; mode 0666 lets the
// umask decide for a file that does not exist yet.
int createSibling(const std::string& target, std::string& siblingName) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    siblingName = target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int fd = open(siblingName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string replacementTarget(const char* name) {
  std::string current = name ? name : "";
  for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    const std::optional<std::string> target = linkContents(current);
    if (!target || target->empty()) return current;
    // A relative target is taken from the link's own folder.
    current = target->front() == '/' || current.find('/') == std::string::npos
                  ? *target
                  : folderOf(current) + "/" + *target;
  }
  return current;
}

bool replaceFileContents(const char* name, std::string_view bytes) {
  if (!name || !*name) return false;
  const std::string target = replacementTarget(name);
  std::string siblingName;
  const int fd = createSibling(target, siblingName);
  if (fd < 0) return false;

  bool written = true;
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) {
    written = S_ISREG(old.st_mode);
    // Only root may give the file away; for anyone else the new file is
    // already theirs.
    if (written && fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) written = false;
    if (written && fchmod(fd, old.st_mode & 07777) != 0) written = false;
  }
  if (written) written = writeFile(fd, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size());
  if (written) written = fsync(fd) == 0;
  if (close(fd) != 0) written = false;
  if (written) written = rename(siblingName.c_str(), target.c_str()) == 0;
  if (!written) {
    unlink(siblingName.c_str());
    return false;
  }
  syncFolder(folderOf(target));
  return true;
}

}  // namespace platform
