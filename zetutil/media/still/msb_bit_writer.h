// Bits written from the most significant bit of each byte down, as TIFF's
// LZW and the CCITT fax codings store them.
#pragma once

#include <cstdint>

#include "zetutil/media/still/byte_writer.h"

namespace zet::still {

class MsbBitWriter {
 public:
  explicit MsbBitWriter(ByteBuffer& out) : out_(out) {}

  // The low `count` bits of `value` (at most 24), highest first.
  void put(std::uint32_t value, unsigned count) {
    buffer_ = buffer_ << count | (value & ((1u << count) - 1));
    held_ += count;
    while (held_ >= 8) {
      held_ -= 8;
      out_.push_back(static_cast<std::uint8_t>(buffer_ >> held_));
    }
  }

  // Pads the last byte with zero bits.
  void alignToByte() {
    if (held_ > 0) put(0, 8 - held_);
  }

 private:
  ByteBuffer& out_;
  std::uint64_t buffer_ = 0;
  unsigned held_ = 0;
};

}  // namespace zet::still
