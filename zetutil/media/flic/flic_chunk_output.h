// The data of one chunk as an encoder writes it, into a buffer whose size is
// the most the encoder may use: once its output would reach that size the
// encoder has lost to a plainer coding and gives up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "zetutil/media/flic/flic_format.h"

namespace zet::flic {

class ChunkOutput {
 public:
  explicit ChunkOutput(std::span<std::uint8_t> buffer) : buffer_(buffer) {}

  void put(const std::uint8_t* bytes, std::size_t count) {
    if (full_ || count >= buffer_.size() - size_) {
      full_ = true;
      return;
    }
    std::memcpy(buffer_.data() + size_, bytes, count);
    size_ += count;
  }
  void put8(std::uint8_t value) { put(&value, 1); }
  void put16(std::uint16_t value) {
    std::uint8_t bytes[2];
    write16(bytes, value);
    put(bytes, 2);
  }
  // Where a count that is known only later goes; set it with set8 or set16.
  std::size_t mark() const { return size_; }
  void set8(std::size_t at, std::uint8_t value) {
    if (!full_) buffer_[at] = value;
  }
  void set16(std::size_t at, std::uint16_t value) {
    if (!full_) write16(buffer_.data() + at, value);
  }

  bool full() const { return full_; }
  // The bytes written, or nothing when the encoder gave up.
  std::optional<std::size_t> result() const { return full_ ? std::nullopt : std::optional(size_); }

 private:
  std::span<std::uint8_t> buffer_;
  std::size_t size_ = 0;
  bool full_ = false;
};

}  // namespace zet::flic
