// Little-endian writing of an encoded file into memory; the writers hand
// the finished bytes to writeStillFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zet::still {

using ByteBuffer = std::vector<std::uint8_t>;

struct ByteWriter {
  ByteBuffer& out;

  void put8(std::uint32_t value) { out.push_back(static_cast<std::uint8_t>(value)); }
  void put16(std::uint32_t value) {
    put8(value);
    put8(value >> 8);
  }
  void put32(std::uint32_t value) {
    put16(value);
    put16(value >> 16);
  }
  void put(std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
  void put(std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
  void putZeros(std::size_t count) { out.insert(out.end(), count, std::uint8_t{0}); }
};

}  // namespace zet::still
