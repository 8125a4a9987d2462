/*
 * Builds JPEG Huffman decoding tables and reads codes from the entropy-coded segment.
 * buildJpegHuffmanTable fills a lookahead table for codes of up to kLookBits bits, with the
 * decoded value when it fits. It also fills maxCode and symbolOffset for the longer codes that
 * decodeLong searches. refill keeps the reader's 64-bit buffer filled from its top bit, undoing
 * byte stuffing and stopping at a marker.
 */
#include "zetutil/media/still/jpeg_huffman_decoder.h"

namespace zet::still {

namespace {

// The lookahead entries of every prefix that starts with the code of
// `length` bits for symbol `index`.
void fillLookahead(JpegHuffmanTable& table, int code, int length, int index) {
  constexpr int kLook = JpegHuffmanTable::kLookBits;
  const std::uint8_t symbol = table.symbols[static_cast<std::size_t>(index)];
  const int size = symbol & 15;
  const int shift = kLook - length;
  // A code of length n covers 2^(kLookBits - n) prefixes, and every one of them decodes to the
  // same symbol.
  for (int prefix = code << shift; prefix < (code + 1) << shift; ++prefix) {
    table.fast[static_cast<std::size_t>(prefix)] = static_cast<std::uint16_t>(length << 8 | symbol);
    if (size == 0 || length + size > kLook) continue;
    const int magnitude = prefix >> (kLook - length - size) & ((1 << size) - 1);
    // This inverts the encoder's ones' complement: for size 3, magnitude 2 is below 4, so the
    // value is 2 - 8 + 1 = -5.
    const int value = magnitude < 1 << (size - 1) ? magnitude - (1 << size) + 1 : magnitude;
    table.fastValues[static_cast<std::size_t>(prefix)] = {static_cast<std::int16_t>(value),
                                                          static_cast<std::uint8_t>(symbol >> 4),
                                                          static_cast<std::uint8_t>(length + size)};
  }
}

}  // namespace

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
    // Adding this offset to a code of this length gives the symbol's index.
    table.symbolOffset[static_cast<std::size_t>(length)] = index - code;
    if (index + count > symbolCount) return false;
    for (int i = 0; i < count; ++i, ++code, ++index) {
      // A code past all ones for its length means the counts describe no valid prefix code.
      if (code >= (1 << length)) return false;
      if (length <= JpegHuffmanTable::kLookBits) fillLookahead(table, code, length, index);
    }
    // -1 makes decodeLong skip lengths that have no codes.
    table.maxCode[static_cast<std::size_t>(length)] = count > 0 ? code - 1 : -1;
    code <<= 1;
  }
  return true;
}

int JpegBitReader::decodeLong(const JpegHuffmanTable& table) {
  // The top 16 bits, with the next code aligned at the most significant bit.
  const auto prefix = static_cast<std::int32_t>(buffer_ >> 48);
  for (int length = JpegHuffmanTable::kLookBits + 1; length <= 16; ++length) {
    const std::int32_t code = prefix >> (16 - length);
    if (code > table.maxCode[static_cast<std::size_t>(length)]) continue;
    const std::int32_t index = code + table.symbolOffset[static_cast<std::size_t>(length)];
    // An index outside the symbols ends the search as damaged.
    if (index < 0 || index >= table.symbolCount) break;
    buffer_ <<= length;
    count_ -= length;
    return table.symbols[static_cast<std::size_t>(index)];
  }
  damaged_ = true;
  return 0;
}

void JpegBitReader::refill() {
  // Eight bytes without 0xFF among them (no stuffing, no marker) go in at once.
  if (!atMarker_ && file_.size() - at_ >= 8) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word = word << 8 | file_[at_ + static_cast<std::size_t>(i)];
    const std::uint64_t inverse = ~word;
    constexpr std::uint64_t kLowBits = 0x0101010101010101u;
    // The complement has a zero byte exactly where the word has 0xFF, so this test passes only
    // when there is none.
    if (((inverse - kLowBits) & ~inverse & (kLowBits << 7)) == 0) {
      // Only the whole bytes that fit are taken: with 20 bits held, 5 bytes go in and the other 3
      // are read later.
      const int bytes = (64 - count_) / 8;
      buffer_ |= word >> (64 - 8 * bytes) << (64 - 8 * bytes - count_);
      at_ += static_cast<std::size_t>(bytes);
      count_ += 8 * bytes;
      return;
    }
  }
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
    // Once the data ends, zero bytes are fed in, and padding_ counts their bits.
    if (!fromData) padding_ += 8;
    buffer_ |= std::uint64_t{byte} << (56 - count_);
    count_ += 8;
  }
}

}  // namespace zet::still
