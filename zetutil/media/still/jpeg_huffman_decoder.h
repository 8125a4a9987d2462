// Huffman decoding of JPEG entropy-coded data: the decoding form of a
// table (a 9-bit lookahead for the short codes, canonical limits for the
// rest) and a reader of the byte-stuffed bit stream that stops at the next
// marker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zet::still {

struct JpegHuffmanTable {
  static constexpr int kLookBits = 9;
  // Length << 8 | symbol for every 9-bit prefix that starts with a code of
  // 9 bits or fewer, else 0.
  std::array<std::uint16_t, 1u << kLookBits> fast{};
  // Where a prefix holds a whole code and the magnitude bits after it (a
  // symbol of run and size, size 1 or more): the run, the extended value
  // and the bits used; else a length of 0. Most coefficients take this path.
  struct FastValue {
    std::int16_t value = 0;
    std::uint8_t run = 0;
    std::uint8_t length = 0;
  };
  std::array<FastValue, 1u << kLookBits> fastValues{};
  // Largest code of each length 1..16 (-1 when none), and what to add to a
  // code of that length to get its place in `symbols`.
  std::array<std::int32_t, 17> maxCode{};
  std::array<std::int32_t, 17> symbolOffset{};
  std::array<std::uint8_t, 256> symbols{};
  int symbolCount = 0;
};

// Builds the canonical codes of a table given as the count of codes of each
// length 1..16 and the symbols in code order. False when the counts ask for
// more codes than the lengths hold.
bool buildJpegHuffmanTable(const std::array<std::uint8_t, 16>& counts, const std::uint8_t* symbols, int symbolCount,
                           JpegHuffmanTable& table);

// Bits of one scan's entropy-coded data, most significant first, with each
// stuffed 0xFF 0x00 read as 0xFF. At a marker or the file's end it feeds
// zero bits and counts them, so that a decoder can tell when it has used
// bits the stream does not have.
class JpegBitReader {
 public:
  void start(std::span<const std::uint8_t> file, std::size_t at) {
    file_ = file;
    at_ = at;
    buffer_ = 0;
    count_ = 0;
    padding_ = 0;
    atMarker_ = false;
    damaged_ = false;
  }

  // The first byte not yet taken into the buffer: a marker's 0xFF once the
  // data before it is read.
  std::size_t position() const { return at_; }
  // True once the decoder used bits past the data or met an invalid code.
  bool failed() const { return damaged_ || count_ < padding_; }
  void fail() { damaged_ = true; }

  std::uint32_t bits(int n) {
    if (count_ < n) refill();
    const auto value = static_cast<std::uint32_t>(buffer_ >> (64 - n));
    buffer_ <<= n;
    count_ -= n;
    return value;
  }

  std::uint32_t bit() { return bits(1); }

  // The extended value of an `n`-bit magnitude category (0..16).
  std::int32_t receiveExtend(int n) {
    if (n == 0) return 0;
    const auto value = static_cast<std::int32_t>(bits(n));
    return value < (1 << (n - 1)) ? value - (1 << n) + 1 : value;
  }

  // A code and its magnitude bits at once when the table's lookahead holds
  // both: true with the symbol's run and the extended value.
  bool decodeFastValue(const JpegHuffmanTable& table, int& run, int& value) {
    if (count_ < 16) refill();
    const JpegHuffmanTable::FastValue entry = table.fastValues[buffer_ >> (64 - JpegHuffmanTable::kLookBits)];
    if (entry.length == 0) return false;
    buffer_ <<= entry.length;
    count_ -= entry.length;
    run = entry.run;
    value = entry.value;
    return true;
  }

  // The next symbol, or 0 after marking the data damaged when no code matches.
  int decode(const JpegHuffmanTable& table) {
    if (count_ < 16) refill();
    const std::uint16_t entry = table.fast[buffer_ >> (64 - JpegHuffmanTable::kLookBits)];
    if (entry != 0) {
      const int length = entry >> 8;
      buffer_ <<= length;
      count_ -= length;
      return entry & 0xFF;
    }
    return decodeLong(table);
  }

 private:
  int decodeLong(const JpegHuffmanTable& table);
  void refill();

  std::span<const std::uint8_t> file_;
  std::size_t at_ = 0;
  std::uint64_t buffer_ = 0;  // left-aligned
  int count_ = 0;             // bits in the buffer
  int padding_ = 0;           // of them, zero bits fed past the data
  bool atMarker_ = false;
  bool damaged_ = false;
};

}  // namespace zet::still
