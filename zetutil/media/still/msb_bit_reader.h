// Bits read from the most significant bit of each byte down, as TIFF's LZW
// and the CCITT fax codings store them. Bits past the end of the data read
// as zeros and mark the reader overrun, so damaged data can never make a
// decoder read outside its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zet::still {

class MsbBitReader {
 public:
  explicit MsbBitReader(std::span<const std::uint8_t> data) : data_(data) {}

  // The next `count` bits (at most 25) without taking them.
  std::uint32_t peek(unsigned count) const {
    const std::size_t byte = position_ >> 3;
    std::uint32_t window = 0;
    if (byte + 4 <= data_.size()) {
      window = std::uint32_t{data_[byte]} << 24 | std::uint32_t{data_[byte + 1]} << 16 |
               std::uint32_t{data_[byte + 2]} << 8 | data_[byte + 3];
    } else {
      for (std::size_t i = 0; i < 4; ++i) {
        window = window << 8 | (byte + i < data_.size() ? data_[byte + i] : 0u);
      }
    }
    return window << (position_ & 7) >> (32 - count);
  }

  void skip(unsigned count) { position_ += count; }

  std::uint32_t read(unsigned count) {
    const std::uint32_t value = peek(count);
    position_ += count;
    return value;
  }

  void alignToByte() { position_ = (position_ + 7) & ~std::size_t{7}; }

  // Bits taken so far; `seek` goes back to such a position.
  std::size_t position() const { return position_; }
  void seek(std::size_t position) { position_ = position; }

  bool atEnd() const { return position_ >= data_.size() * 8; }
  // True once a bit past the end of the data has been taken.
  bool overrun() const { return position_ > data_.size() * 8; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
};

}  // namespace zet::still
