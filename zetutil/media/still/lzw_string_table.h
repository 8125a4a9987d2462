// The string table of the GIF and TIFF LZW encoders: an open-addressed hash
// from (prefix code, next byte) to the code of that string. Both variants
// build it the same way; they differ in code widths and bit order only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zet::still {

class LzwStringTable {
 public:
  LzwStringTable() : keys_(kSlots), codes_(kSlots) { clear(); }

  void clear() { std::fill(keys_.begin(), keys_.end(), kEmpty); }

  std::size_t slotOf(std::uint32_t prefix, std::uint8_t next) const {
    const std::uint32_t key = prefix << 8 | next;
    std::size_t slot = (key * 2654435761u) >> (32 - kSlotBits);
    while (keys_[slot] != kEmpty && keys_[slot] != key) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }
  bool found(std::size_t slot) const { return keys_[slot] != kEmpty; }
  std::uint32_t code(std::size_t slot) const { return codes_[slot]; }
  void add(std::size_t slot, std::uint32_t prefix, std::uint8_t next, std::uint32_t code) {
    keys_[slot] = prefix << 8 | next;
    codes_[slot] = static_cast<std::uint16_t>(code);
  }

 private:
  static constexpr std::uint32_t kSlotBits = 13;  // twice the 4096 codes, so probes stay short
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint16_t> codes_;
};

}  // namespace zet::still
