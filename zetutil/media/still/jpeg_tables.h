// The tables the JPEG reader and writer share: the zig-zag order, the
// example quantisation tables, their scaling by quality, and the standard
// Huffman tables, which the writer always uses and the reader takes for
// streams that carry none (as motion JPEG frames do).
#pragma once

#include <array>
#include <cstdint>

namespace zet::still {

// kJpegZigZag[k] is the natural (row-major) position of the k-th
// coefficient in zig-zag order.
extern const std::array<std::uint8_t, 64> kJpegZigZag;

// The example luminance and chrominance tables, in natural order.
extern const std::array<std::uint8_t, 64> kJpegLuminanceQuant;
extern const std::array<std::uint8_t, 64> kJpegChrominanceQuant;

// `base` scaled for quality 1..100 (clamped): below 50 by 5000 / q percent,
// else by 200 - 2q percent, each entry rounded and kept within 1..255.
std::array<std::uint8_t, 64> scaledJpegQuant(const std::array<std::uint8_t, 64>& base, int quality);

// A Huffman table as a stream stores it: the count of codes of each length
// 1..16, then the symbols in code order.
struct JpegHuffmanDefinition {
  std::array<std::uint8_t, 16> counts;
  const std::uint8_t* symbols;
  int symbolCount;
};

extern const JpegHuffmanDefinition kJpegLuminanceDc;
extern const JpegHuffmanDefinition kJpegLuminanceAc;
extern const JpegHuffmanDefinition kJpegChrominanceDc;
extern const JpegHuffmanDefinition kJpegChrominanceAc;

}  // namespace zet::still
