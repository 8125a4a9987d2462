/*
 * Quantises DCT blocks, builds canonical Huffman codes and writes coded blocks through
 * JpegBitWriter. quantise yields the zig-zag block and AC mask that encodeJpegBlock walks, and
 * jpegHuffmanCode gives the tables it looks symbols up in. finish pads and trims the output once,
 * after the last block.
 */
#include "zetutil/media/still/jpeg_entropy_encoder.h"

#include <bit>
#include <cstdlib>

namespace zet::still {

namespace {

constexpr int kReciprocalBits = 40;
constexpr std::uint8_t kEndOfBlock = 0x00;
constexpr std::uint8_t kSixteenZeros = 0xF0;

// The size category of a coefficient and the bits that follow its code:
// the value itself when positive, else its ones' complement, in `size` bits.
struct SizedValue {
  std::uint32_t size;
  std::uint32_t bits;
};

SizedValue sizedValue(std::int32_t value) {
  // Size is the magnitude's bit width; bits are the value's low bits, less one if negative: 5
  // gives size 3, bits 101; -5 becomes -6, whose low three bits 010 complement 101; 0 gives size
  // 0.
  const auto size = static_cast<std::uint32_t>(std::bit_width(static_cast<std::uint32_t>(std::abs(value))));
  const auto bits = static_cast<std::uint32_t>(value < 0 ? value - 1 : value) & ((1u << size) - 1);
  return {size, bits};
}

void putSymbol(const JpegHuffmanCode& table, std::uint32_t symbol, SizedValue value, JpegBitWriter& bits) {
  // Code and value bits go out in one put, at most 16 + 11 = 27 bits.
  bits.put(std::uint32_t{table.code[symbol]} << value.size | value.bits, table.length[symbol] + value.size);
}

}  // namespace

JpegQuantiser::JpegQuantiser(const std::array<std::uint8_t, 64>& steps) {
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint64_t divisor = 8u * steps[i];
    // The ceiling of 2^40 / divisor: step 16 gives divisor 128 and reciprocal 2^33.
    reciprocals_[i] = ((std::uint64_t{1} << kReciprocalBits) + divisor - 1) / divisor;
    halves_[i] = static_cast<std::uint32_t>(divisor / 2);
  }
}

std::uint64_t JpegQuantiser::quantise(const std::int16_t* coefficients, std::int16_t* zigZag) const {
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < 64; ++k) {
    const std::size_t n = kJpegZigZag[k];
    const std::int32_t value = coefficients[n];
    // Adding half the divisor before the shift rounds the magnitude: 200 with divisor 128 gives
    // (200 + 64) / 128 = 2. The sign is put back afterwards.
    const std::uint64_t magnitude = static_cast<std::uint32_t>(std::abs(value)) + halves_[n];
    const auto quotient = static_cast<std::int32_t>(magnitude * reciprocals_[n] >> kReciprocalBits);
    zigZag[k] = static_cast<std::int16_t>(value < 0 ? -quotient : quotient);
    mask |= std::uint64_t{quotient != 0} << k;
  }
  // The DC is coded as a difference by encodeJpegBlock, never through the mask.
  return mask & ~std::uint64_t{1};
}

JpegHuffmanCode jpegHuffmanCode(const JpegHuffmanDefinition& definition) {
  JpegHuffmanCode table;
  std::uint32_t code = 0;
  int next = 0;
  for (std::uint32_t length = 1; length <= 16; ++length, code <<= 1) {
    for (std::uint32_t i = 0; i < definition.counts[length - 1]; ++i, ++code) {
      const std::uint8_t symbol = definition.symbols[next++];
      table.code[symbol] = static_cast<std::uint16_t>(code);
      table.length[symbol] = static_cast<std::uint8_t>(length);
    }
  }
  return table;
}

void JpegBitWriter::finish() {
  reserve(8);
  // Pads to a whole byte with one bits: 13 held bits take 3.
  const std::uint32_t padding = (8 - held_ % 8) % 8;
  buffer_ = buffer_ << padding | ((1u << padding) - 1);
  held_ += padding;
  while (held_ > 0) {
    held_ -= 8;
    putByte(static_cast<std::uint8_t>(buffer_ >> held_));
  }
  out_.resize(used_);
}

void encodeJpegBlock(const std::int16_t* zigZag, std::uint64_t acMask, std::int32_t& previousDc,
                     const JpegHuffmanCode& dc, const JpegHuffmanCode& ac, JpegBitWriter& bits) {
  const SizedValue difference = sizedValue(zigZag[0] - previousDc);
  previousDc = zigZag[0];
  putSymbol(dc, difference.size, difference, bits);
  int last = 0;
  for (; acMask != 0; acMask &= acMask - 1) {
    const int k = std::countr_zero(acMask);
    // The zeros between this coefficient and the last: k = 20 after 2 gives run 17, sent as one
    // 16-zero code and then run 1.
    int run = k - last - 1;
    for (; run >= 16; run -= 16) putSymbol(ac, kSixteenZeros, {0, 0}, bits);
    const SizedValue value = sizedValue(zigZag[k]);
    putSymbol(ac, static_cast<std::uint32_t>(run) << 4 | value.size, value, bits);
    last = k;
  }
  // A non-zero final coefficient ends the block by itself.
  if (last != 63) putSymbol(ac, kEndOfBlock, {0, 0}, bits);
}

}  // namespace zet::still
