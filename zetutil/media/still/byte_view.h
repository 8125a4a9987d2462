// Little- and big-endian reading from a file held in memory. The readers check
// `holds` before they read, so the accessors themselves stay unchecked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zet::still {

struct ByteView {
  std::span<const std::uint8_t> bytes;

  std::size_t size() const { return bytes.size(); }
  bool holds(std::size_t offset, std::size_t count) const {
    return offset <= bytes.size() && count <= bytes.size() - offset;
  }
  std::uint8_t u8(std::size_t offset) const { return bytes[offset]; }
  std::uint16_t le16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  }
  std::uint32_t le32(std::size_t offset) const {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
  }
  std::uint16_t be16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
  }
  std::uint32_t be32(std::size_t offset) const {
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | std::uint32_t{bytes[offset + 3]};
  }
};

}  // namespace zet::still
