/*
 * Reads byte ranges at any offset from a file opened once: open records its size, and read checks
 * the range, seeks, then loops over partial reads.
 */
#include "zetutil/media/avi/avi_file.h"

namespace zet::avi {

AviFile::~AviFile() {
  if (handle_ != platform::kInvalidFile) platform::closeFile(handle_);
}

bool AviFile::open(const char* name) {
  handle_ = platform::openFile(name, platform::FileOpenOptions{});
  if (handle_ == platform::kInvalidFile) return false;
  const std::optional<std::uint64_t> size = platform::fileSize(handle_);
  size_ = size.value_or(0);
  // A failed size query leaves size_ at 0 and fails open, though the handle stays open until
  // destruction.
  return size.has_value();
}

bool AviFile::read(std::uint64_t offset, void* destination, std::size_t count) {
  if (!holds(offset, count) || !platform::seekFile(handle_, offset)) return false;
  auto* out = static_cast<std::uint8_t*>(destination);
  while (count > 0) {
    const std::int64_t moved = platform::readFile(handle_, out, count);
    // Zero or negative means end of file or an error, so the range cannot be completed.
    if (moved <= 0) return false;
    out += moved;
    count -= static_cast<std::size_t>(moved);
  }
  return true;
}

}  // namespace zet::avi
