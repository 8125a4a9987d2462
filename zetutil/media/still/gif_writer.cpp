#include <algorithm>
#include <vector>

#include "zetutil/media/still/gif.h"
#include "zetutil/media/still/lzw_string_table.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::uint32_t kMaxCodes = 4096;
constexpr std::uint32_t kMaxCodeBits = 12;
constexpr std::size_t kMaxSubBlock = 255;

// Codes packed from the low bit of each byte up, handed out in data
// sub-blocks of up to 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(ByteWriter& writer) : writer_(writer) {}

  void put(std::uint32_t code, std::uint32_t bits) {
    buffer_ |= code << held_;
    held_ += bits;
    while (held_ >= 8) {
      putByte(static_cast<std::uint8_t>(buffer_));
      buffer_ >>= 8;
      held_ -= 8;
    }
  }

  void finish() {
    if (held_ > 0) putByte(static_cast<std::uint8_t>(buffer_));
    flushBlock();
    writer_.put8(0);  // block terminator
  }

 private:
  void putByte(std::uint8_t byte) {
    block_.push_back(byte);
    if (block_.size() == kMaxSubBlock) flushBlock();
  }
  void flushBlock() {
    if (block_.empty()) return;
    writer_.put8(static_cast<std::uint32_t>(block_.size()));
    writer_.put(block_);
    block_.clear();
  }

  ByteWriter& writer_;
  std::vector<std::uint8_t> block_;
  std::uint32_t buffer_ = 0;
  std::uint32_t held_ = 0;
};

// The rectangle's indices in LZW codes that widen from minimumBits + 1 to
// 12 bits; a clear code follows the 4096th code, and the table starts over.
void encodePixels(const ImageDescriptor& image, std::uint32_t minimumBits, ByteWriter& writer) {
  const std::uint32_t clearCode = 1u << minimumBits;
  const std::uint32_t endCode = clearCode + 1;
  CodeWriter codes(writer);
  LzwStringTable table;
  std::uint32_t bits = minimumBits + 1;
  std::uint32_t nextCode = endCode + 1;
  // The decoder adds an entry after every code but the first after a clear
  // code, one code behind the encoder, and widens its codes when its next
  // entry needs the wider size: the encoder widens one entry later.
  const auto addEntry = [&] {
    if (++nextCode > 1u << bits && bits < kMaxCodeBits) ++bits;
  };
  codes.put(clearCode, bits);
  const ImageRect& rect = image.rect;
  std::uint32_t prefix = indexAt(image, rect.left, rect.top);
  for (std::uint32_t y = 0; y < rect.height(); ++y) {
    for (std::uint32_t x = y == 0 ? 1 : 0; x < rect.width(); ++x) {
      const std::uint8_t index = indexAt(image, rect.left + x, rect.top + y);
      const std::size_t slot = table.slotOf(prefix, index);
      if (table.found(slot)) {
        prefix = table.code(slot);
        continue;
      }
      codes.put(prefix, bits);
      table.add(slot, prefix, index, nextCode);
      addEntry();
      if (nextCode == kMaxCodes) {
        codes.put(clearCode, bits);
        table.clear();
        bits = minimumBits + 1;
        nextCode = endCode + 1;
      }
      prefix = index;
    }
  }
  codes.put(prefix, bits);
  addEntry();  // the decoder's entry for the last code may widen the end code
  codes.put(endCode, bits);
  codes.finish();
}

}  // namespace

int encodeGif(const ImageDescriptor& image, ByteBuffer& out) {
  if (const int result = checkWritable(image); result != kStillOk) return result;
  const std::uint32_t bits = image.bits();
  if (bits != 1 && bits != 4 && bits != 8) return stillFail(kStillRefused, "GIF takes pictures of 1, 4 and 8 bits");
  const std::uint32_t entries = 1u << bits;
  if (image.coloursInUse > entries) return stillFail(kStillRefused, "more colours than the GIF code size holds");
  const ImageRect& rect = image.rect;
  if (rect.width() > 65535 || rect.height() > 65535) return stillFail(kStillRefused, "GIF sides are at most 65535");

  ByteWriter writer{out};
  writer.put("GIF87a");
  writer.put16(rect.width());
  writer.put16(rect.height());
  // Every picture GIF takes is one of indices, so the global table is
  // always written, even with no colours in use (entries past them are
  // black): a file without any table leaves its colours to the reader.
  writer.put8(0x80u | (bits - 1) << 4 | (bits - 1));
  writer.put8(0);  // background index
  writer.put8(0);  // aspect ratio not given
  for (std::uint32_t i = 0; i < entries; ++i) {
    const ColourEntry colour = i < image.coloursInUse ? image.colours[i] : ColourEntry{};
    writer.put8(colour.red);
    writer.put8(colour.green);
    writer.put8(colour.blue);
  }
  writer.put8(',');
  writer.put16(0);
  writer.put16(0);
  writer.put16(rect.width());
  writer.put16(rect.height());
  writer.put8(0);  // no local table, not interlaced
  const std::uint32_t minimumBits = std::max(bits, 2u);  // the format's smallest code size is 2
  writer.put8(minimumBits);
  encodePixels(image, minimumBits, writer);
  writer.put8(';');
  return kStillOk;
}

int writeGif(const char* name, const ImageDescriptor& image, std::int32_t) {
  return writeStillFile(name, [&](ByteBuffer& out) { return encodeGif(image, out); });
}

}  // namespace zet::still
