// Bounded reads at an offset, from an open file or from bytes in memory.
// The executable reader goes through this instead of loading the file: a
// self-playing executable carries its movie after the program, so the file
// may be gigabytes long while the reader needs a few kilobytes of it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/file.h"

namespace zet {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Fills all of `destination` from `offset`; false when the source does
  // not hold that many bytes there (nothing is promised about the
  // destination then).
  virtual bool read(std::uint64_t offset, std::span<std::uint8_t> destination) const = 0;
};

class SpanByteSource final : public ByteSource {
 public:
  explicit SpanByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::span<std::uint8_t> destination) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads an open file through the platform layer; the file stays the
// caller's, and its position is left wherever the last read ended.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(platform::FileHandle file);
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::span<std::uint8_t> destination) const override;

 private:
  platform::FileHandle file_;
  std::uint64_t size_ = 0;
};

}  // namespace zet
