#include "zetutil/media/still/tiff_lzw.h"

#include <vector>

#include "zetutil/media/still/lzw_string_table.h"
#include "zetutil/media/still/msb_bit_reader.h"
#include "zetutil/media/still/msb_bit_writer.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::uint32_t kClearCode = 256;
constexpr std::uint32_t kEndCode = 257;
constexpr std::uint32_t kFirstFreeCode = 258;
constexpr std::uint32_t kMaxCodes = 4096;
constexpr unsigned kMinBits = 9;
constexpr unsigned kMaxBits = 12;

// The width of the next code once the table holds `nextCode` entries: the
// format widens one entry before the wider codes are needed.
unsigned widthFor(std::uint32_t nextCode) {
  if (nextCode + 1 >= 2048) return 12;
  if (nextCode + 1 >= 1024) return 11;
  return nextCode + 1 >= 512 ? 10 : 9;
}

}  // namespace

int decodeTiffLzw(std::span<const std::uint8_t> codes, std::span<std::uint8_t> out) {
  // The old variant starts with its clear code stored from the low bit up:
  // a zero byte, then a byte whose lowest bit is set.
  if (codes.size() >= 2 && codes[0] == 0 && (codes[1] & 1u) != 0) {
    return stillFail(kStillUnsupported, "old-style TIFF LZW");
  }
  // Every string of the table is a piece of the output already written: the
  // previous string followed by one more byte. An entry is its start and
  // length there, so decoding a code copies bytes within the output.
  struct Entry {
    std::size_t start;
    std::uint32_t length;
  };
  std::vector<Entry> table(kMaxCodes);
  MsbBitReader reader(codes);
  std::size_t written = 0;
  std::uint32_t nextCode = kFirstFreeCode;
  bool havePrevious = false;
  Entry previous{0, 0};
  while (written < out.size()) {
    const std::uint32_t code = reader.read(widthFor(nextCode));
    if (reader.overrun() || code == kEndCode) return stillFail(kStillBadFile, "TIFF LZW data ends early");
    if (code == kClearCode) {
      nextCode = kFirstFreeCode;
      havePrevious = false;
      continue;
    }
    Entry string{written, 1};
    if (code > kEndCode) {
      if (!havePrevious || code > nextCode || (code == nextCode && nextCode == kMaxCodes)) {
        return stillFail(kStillBadFile, "TIFF LZW code not in its table");
      }
      // The code being defined is the previous string and its own first byte.
      string.length = code == nextCode ? previous.length + 1 : table[code].length;
      const std::size_t from = code == nextCode ? previous.start : table[code].start;
      const std::size_t count = std::min<std::size_t>(string.length, out.size() - written);
      for (std::size_t i = 0; i < count; ++i) out[written + i] = out[from + i];  // may overlap forward
      written += count;
    } else {
      out[written++] = static_cast<std::uint8_t>(code);
    }
    if (havePrevious && nextCode < kMaxCodes) table[nextCode++] = {previous.start, previous.length + 1};
    previous = string;
    havePrevious = true;
  }
  return kStillOk;
}

void encodeTiffLzw(std::span<const std::uint8_t> bytes, ByteBuffer& out) {
  MsbBitWriter writer(out);
  unsigned bits = kMinBits;
  writer.put(kClearCode, bits);
  if (bytes.empty()) {
    writer.put(kEndCode, bits);
    writer.alignToByte();
    return;
  }
  LzwStringTable table;
  std::uint32_t nextCode = kFirstFreeCode;
  std::uint32_t prefix = bytes[0];
  // The decoder adds its entry one code behind the encoder, so the encoder
  // widens when its own next code reaches the decoder's switching point.
  const auto addEntry = [&] {
    ++nextCode;
    if (nextCode >= 1u << bits && bits < kMaxBits) ++bits;
  };
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const std::uint8_t next = bytes[i];
    const std::size_t slot = table.slotOf(prefix, next);
    if (table.found(slot)) {
      prefix = table.code(slot);
      continue;
    }
    writer.put(prefix, bits);
    table.add(slot, prefix, next, nextCode);
    addEntry();
    // A full table would need 13-bit codes: start over before that.
    if (nextCode == kMaxCodes - 2) {
      writer.put(kClearCode, bits);
      table.clear();
      bits = kMinBits;
      nextCode = kFirstFreeCode;
    }
    prefix = next;
  }
  writer.put(prefix, bits);
  addEntry();  // the decoder's entry for the last code may widen the end code
  writer.put(kEndCode, bits);
  writer.alignToByte();
}

}  // namespace zet::still
