#include "zetutil/media/still/jpeg_huffman_decoder.h"

namespace zet::still {

bool buildJpegHuffmanTable(const std::array<std::uint8_t, 16>& counts, const std::uint8_t* symbols, int symbolCount,
                           JpegHuffmanTable& table) {
  table = JpegHuffmanTable{};
  if (symbolCount < 0 || symbolCount > 256) return false;
  for (int i = 0; i < symbolCount; ++i) table.symbols[static_cast<std::size_t>(i)] = symbols[i];
  table.symbolCount = symbolCount;
  std::int32_t code = 0;
  int index = 0;
  for (int length = 1; length <= 16; ++length) {
    const int count = counts[static_cast<std::size_t>(length - 1)];
    table.symbolOffset[static_cast<std::size_t>(length)] = index - code;
    if (index + count > symbolCount) return false;
    for (int i = 0; i < count; ++i, ++code, ++index) {
      if (code >= (1 << length)) return false;
      if (length <= JpegHuffmanTable::kLookBits) {
        const int shift = JpegHuffmanTable::kLookBits - length;
        const auto entry = static_cast<std::uint16_t>(length << 8 | table.symbols[static_cast<std::size_t>(index)]);
        for (int fill = code << shift; fill < (code + 1) << shift; ++fill) {
          table.fast[static_cast<std::size_t>(fill)] = entry;
        }
      }
    }
    table.maxCode[static_cast<std::size_t>(length)] = count > 0 ? code - 1 : -1;
    code <<= 1;
  }
  return true;
}

int JpegBitReader::decodeLong(const JpegHuffmanTable& table) {
  const auto prefix = static_cast<std::int32_t>(buffer_ >> 48);
  for (int length = JpegHuffmanTable::kLookBits + 1; length <= 16; ++length) {
    const std::int32_t code = prefix >> (16 - length);
    if (code > table.maxCode[static_cast<std::size_t>(length)]) continue;
    const std::int32_t index = code + table.symbolOffset[static_cast<std::size_t>(length)];
    if (index < 0 || index >= table.symbolCount) break;
    buffer_ <<= length;
    count_ -= length;
    return table.symbols[static_cast<std::size_t>(index)];
  }
  damaged_ = true;
  return 0;
}

void JpegBitReader::refill() {
  while (count_ <= 56) {
    std::uint32_t byte = 0;
    bool fromData = false;
    if (!atMarker_ && at_ < file_.size()) {
      byte = file_[at_];
      if (byte != 0xFF) {
        ++at_;
        fromData = true;
      } else if (at_ + 1 < file_.size() && file_[at_ + 1] == 0x00) {
        at_ += 2;
        fromData = true;
      } else {
        // A marker, or 0xFF as the file's last byte: the data ends here.
        atMarker_ = true;
        byte = 0;
      }
    }
    if (!fromData) padding_ += 8;
    buffer_ |= std::uint64_t{byte} << (56 - count_);
    count_ += 8;
  }
}

}  // namespace zet::still
