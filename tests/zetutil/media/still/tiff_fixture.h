// TIFF files built in the tests: a header in either byte order, the strips'
// or tiles' data, then the directory and its values. The blocks' offsets
// and byte counts are filled in unless a test gives its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/tiff_format.h"

namespace zet::still::testing {

// Collects fields and data blocks through chained calls and lays them out only in bytes(), so the
// calls may come in any order. Setting a tag again replaces its earlier type and values.
class TiffFixture {
 public:
  explicit TiffFixture(bool bigEndian = false) : bigEndian_(bigEndian) {}

  // Short (3), long (4) or byte (1) values.
  TiffFixture& field(std::uint16_t tag, std::uint16_t type, std::vector<std::uint32_t> values) {
    fields_[tag] = {type, std::move(values)};
    return *this;
  }
  TiffFixture& shorts(std::uint16_t tag, std::vector<std::uint32_t> values) {
    return field(tag, tiff::kTypeShort, std::move(values));
  }
  TiffFixture& block(ByteBuffer data) {
    // Blocks are written in the order added and become the strips or tiles in that order.
    blocks_.push_back(std::move(data));
    return *this;
  }
  TiffFixture& version(std::uint16_t value) {
    version_ = value;
    return *this;
  }

  // 16-bit samples in the file's byte order.
  ByteBuffer samples16(std::initializer_list<std::uint32_t> values) const {
    ByteBuffer bytes;
    for (std::uint32_t v : values) put(bytes, v, 2);
    return bytes;
  }

  // Layout: the 8-byte header, then the blocks, then each field's values that exceed four bytes,
  // at even offsets. The directory follows at an even offset: its entry count, 12-byte entries in
  // ascending tag order as std::map keeps them, and a zero next-directory offset. The directory's
  // offset is patched into bytes 4..7 once known.
  ByteBuffer bytes() const {
    ByteBuffer out(8, 0);
    out[0] = out[1] = bigEndian_ ? 'M' : 'I';
    patch(out, 2, version_, 2);
    std::vector<std::uint32_t> offsets, counts;
    for (const ByteBuffer& data : blocks_) {
      offsets.push_back(static_cast<std::uint32_t>(out.size()));
      counts.push_back(static_cast<std::uint32_t>(data.size()));
      out.insert(out.end(), data.begin(), data.end());
    }
    std::map<std::uint16_t, Field> fields = fields_;
    // A TileWidth field selects tile tags over strip tags. try_emplace leaves any offsets or
    // counts a test set itself, which lets a test point a block elsewhere.
    const bool tiled = fields.count(tiff::kTileWidth) != 0;
    fields.try_emplace(tiled ? tiff::kTileOffsets : tiff::kStripOffsets, Field{tiff::kTypeLong, offsets});
    fields.try_emplace(tiled ? tiff::kTileByteCounts : tiff::kStripByteCounts, Field{tiff::kTypeLong, counts});

    std::map<std::uint16_t, std::uint32_t> valuesAt;
    for (const auto& [tag, f] : fields) {
      // One long or up to two shorts fit inside the entry; three shorts need six bytes and go out
      // of line.
      if (f.values.size() * size(f.type) <= 4) continue;
      if (out.size() % 2) out.push_back(0);
      valuesAt[tag] = static_cast<std::uint32_t>(out.size());
      for (std::uint32_t v : f.values) put(out, v, size(f.type));
    }
    if (out.size() % 2) out.push_back(0);
    patch(out, 4, static_cast<std::uint32_t>(out.size()), 4);
    put(out, static_cast<std::uint32_t>(fields.size()), 2);
    for (const auto& [tag, f] : fields) {
      put(out, tag, 2);
      put(out, f.type, 2);
      put(out, static_cast<std::uint32_t>(f.values.size()), 4);
      if (valuesAt.count(tag)) {
        put(out, valuesAt[tag], 4);
        continue;
      }
      ByteBuffer inline4;
      for (std::uint32_t v : f.values) put(inline4, v, size(f.type));
      // Inline values are left-justified and padded with zeros to four bytes.
      inline4.resize(4, 0);
      out.insert(out.end(), inline4.begin(), inline4.end());
    }
    put(out, 0, 4);
    return out;
  }

 private:
  struct Field {
    std::uint16_t type;
    std::vector<std::uint32_t> values;
  };

  // Any type other than short or long counts as one byte per value.
  static std::size_t size(std::uint16_t type) { return type == tiff::kTypeShort ? 2 : type == tiff::kTypeLong ? 4 : 1; }

  void put(ByteBuffer& out, std::uint32_t value, std::size_t bytes) const {
    for (std::size_t i = 0; i < bytes; ++i) {
      // Big-endian writes the high byte first: 0x1234 in two bytes gives 12 34, little-endian
      // gives 34 12.
      const std::size_t shift = 8 * (bigEndian_ ? bytes - 1 - i : i);
      out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
  // Overwrites bytes already present, here the header's version and directory offset; out must
  // already reach at + bytes.
  void patch(ByteBuffer& out, std::size_t at, std::uint32_t value, std::size_t bytes) const {
    ByteBuffer encoded;
    put(encoded, value, bytes);
    std::copy(encoded.begin(), encoded.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  }

  bool bigEndian_;
  // Classic unless version() changes it, which lets a test write a BigTIFF header.
  std::uint16_t version_ = tiff::kClassicVersion;
  std::map<std::uint16_t, Field> fields_;
  std::vector<ByteBuffer> blocks_;
};

}  // namespace zet::still::testing
