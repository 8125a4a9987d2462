// Reads pieces of an AVI file at any offset without holding the file in
// memory: files of several gigabytes are read chunk by chunk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file.h"

namespace zet::avi {

class AviFile {
 public:
  AviFile() = default;
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;
  ~AviFile();

  bool open(const char* name);
  std::uint64_t size() const { return size_; }

  // True when the file holds `count` bytes at `offset` and they were read.
  bool read(std::uint64_t offset, void* destination, std::size_t count);
  bool holds(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }

 private:
  platform::FileHandle handle_ = platform::kInvalidFile;
  std::uint64_t size_ = 0;
};

}  // namespace zet::avi
