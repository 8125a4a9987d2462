/*
 * Implements the bounded reads of ByteSource over a span in memory and over a platform file
 * handle.
 */
#include "zetutil/media/pe/byte_source.h"

#include <cstring>
#include <optional>

namespace zet {

bool SpanByteSource::read(std::uint64_t offset, std::span<std::uint8_t> destination) const {
  // The offset is checked before it is subtracted, so offset + size is never computed and cannot
  // overflow.
  if (offset > bytes_.size() || destination.size() > bytes_.size() - offset) return false;
  // An empty read copies nothing and still succeeds.
  if (!destination.empty()) std::memcpy(destination.data(), bytes_.data() + offset, destination.size());
  return true;
}

FileByteSource::FileByteSource(platform::FileHandle file) : file_(file) {
  const std::optional<std::uint64_t> size = platform::fileSize(file);
  // An unknown size leaves size_ at 0, so any read of one or more bytes fails.
  if (size) size_ = *size;
}

bool FileByteSource::read(std::uint64_t offset, std::span<std::uint8_t> destination) const {
  if (offset > size_ || destination.size() > size_ - offset) return false;
  // A short read fails the whole request.
  return platform::seekFile(file_, offset) &&
         platform::readFile(file_, destination.data(), destination.size()) ==
             static_cast<std::int64_t>(destination.size());
}

}  // namespace zet
