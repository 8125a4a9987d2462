// The JPEG writer's entropy coding: quantisation of a block's DCT
// coefficients, Huffman codes built from a table's counts and symbols, and
// the bit writer of the entropy-coded segment.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/jpeg_tables.h"

namespace zet::still {

// A quantisation table ready for use: each coefficient (scaled by 8, as the
// forward DCT gives it) is divided by 8 × its step and rounded to nearest,
// ties away from zero, by a multiplication with a 40-bit reciprocal, exact
// for every coefficient of 8-bit samples.
class JpegQuantiser {
 public:
  explicit JpegQuantiser(const std::array<std::uint8_t, 64>& steps);

  // `coefficients` in natural order to `zigZag` in zig-zag order; returns a
  // mask with bit k set where zigZag[k] is not zero (bit 0, the DC, unset).
  std::uint64_t quantise(const std::int16_t* coefficients, std::int16_t* zigZag) const;

 private:
  std::array<std::uint64_t, 64> reciprocals_{};  // natural order
  std::array<std::uint32_t, 64> halves_{};       // half the divisor, for rounding
};

// Code and length by symbol, canonical codes of the table's lengths.
struct JpegHuffmanCode {
  std::array<std::uint16_t, 256> code{};
  std::array<std::uint8_t, 256> length{};
};

JpegHuffmanCode jpegHuffmanCode(const JpegHuffmanDefinition& definition);

// Bits most significant first, with a zero byte after every 0xFF byte so
// that no marker can appear inside the data. Bytes are written straight
// into the output, which grows ahead of the writing by `reserve`.
class JpegBitWriter {
 public:
  explicit JpegBitWriter(ByteBuffer& out) : out_(out), used_(out.size()) {}

  // Room for `bytes` more bytes, stuffing included.
  void reserve(std::size_t bytes) {
    if (out_.size() - used_ < bytes) out_.resize(std::max(out_.size() * 2, used_ + bytes));
  }

  // The low `count` bits of `bits`; count is at most 32.
  void put(std::uint32_t bits, std::uint32_t count) {
    buffer_ = buffer_ << count | bits;
    held_ += count;
    if (held_ >= 32) {
      held_ -= 32;
      putWord(static_cast<std::uint32_t>(buffer_ >> held_));
    }
  }

  // Pads the last byte with one bits, as the format asks, and trims the
  // output to what was written.
  void finish();

 private:
  void putWord(std::uint32_t word) {
    // A word with no 0xFF byte needs no stuffing: its complement then has
    // no zero byte.
    const std::uint32_t inverted = ~word;
    if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) == 0) {
      std::uint8_t* at = out_.data() + used_;
      at[0] = static_cast<std::uint8_t>(word >> 24);
      at[1] = static_cast<std::uint8_t>(word >> 16);
      at[2] = static_cast<std::uint8_t>(word >> 8);
      at[3] = static_cast<std::uint8_t>(word);
      used_ += 4;
      return;
    }
    for (int shift = 24; shift >= 0; shift -= 8) putByte(static_cast<std::uint8_t>(word >> shift));
  }
  void putByte(std::uint8_t byte) {
    out_[used_++] = byte;
    if (byte == 0xFF) out_[used_++] = 0;
  }

  ByteBuffer& out_;
  std::size_t used_;
  std::uint64_t buffer_ = 0;  // the last `held_` bits are pending
  std::uint32_t held_ = 0;    // below 32 between calls
};

// The most bytes one block can take in the entropy-coded segment: 64 codes
// of at most 16 + 11 bits, every byte stuffed.
inline constexpr std::size_t kJpegBlockBytesMax = 2 * (64 * 27 + 7) / 8;

// One quantised block in zig-zag order with its mask of non-zero AC
// coefficients: the DC as a difference to `previousDc` (which it then
// becomes), the AC as runs of zeros and sizes, ending with end-of-block
// unless the last coefficient is non-zero. The writer has room for
// kJpegBlockBytesMax bytes.
void encodeJpegBlock(const std::int16_t* zigZag, std::uint64_t acMask, std::int32_t& previousDc,
                     const JpegHuffmanCode& dc, const JpegHuffmanCode& ac, JpegBitWriter& bits);

}  // namespace zet::still
