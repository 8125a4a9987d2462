// Readers that open files by name get each fuzz input as a file: one
// in-memory file per fuzzing process, rewritten for every input, so no run
// touches the disk. Readers that go by the name's extension get it through a
// link that carries one.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zet::fuzzing {

namespace detail {

struct InMemoryFile {
  int descriptor = memfd_create("fuzz-input", 0);
  std::string name = "/proc/self/fd/" + std::to_string(descriptor);
};

// A link in the temporary folder, removed when the process ends.
struct NamedLink {
  std::string name;
  NamedLink(const std::string& target, const std::string& extension) {
    const char* folder = std::getenv("TMPDIR");
    name = std::string(folder && *folder ? folder : "/tmp") + "/fuzz-input." + std::to_string(getpid()) + extension;
    unlink(name.c_str());
    if (symlink(target.c_str(), name.c_str()) != 0) name.clear();
  }
  ~NamedLink() {
    if (!name.empty()) unlink(name.c_str());
  }
};

}  // namespace detail

// The name of a file holding exactly `data`, ending in `extension` when one
// is given, or an empty name when it could not be written.
inline std::string fuzzInputFile(const std::uint8_t* data, std::size_t size, const std::string& extension = {}) {
  static const detail::InMemoryFile file;
  if (file.descriptor < 0 || ftruncate(file.descriptor, 0) != 0 || lseek(file.descriptor, 0, SEEK_SET) != 0) return {};
  if (size > 0 && write(file.descriptor, data, size) != static_cast<ssize_t>(size)) return {};
  if (extension.empty()) return file.name;
  static const detail::NamedLink link(file.name, extension);
  return link.name;
}

}  // namespace zet::fuzzing
