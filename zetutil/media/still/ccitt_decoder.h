// Decoding of the CCITT fax codings as TIFF stores them: modified Huffman
// (every row one-dimensional, starting on a byte boundary), Group 3 (an end
// of line before every row, rows one- or two-dimensional) and Group 4 (every
// row two-dimensional, no ends of line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zet::still {

enum class CcittCoding : std::uint8_t { kModifiedHuffman, kGroup3, kGroup4 };

struct CcittLayout {
  CcittCoding coding = CcittCoding::kModifiedHuffman;
  bool twoDimensional = false;  // Group 3 rows may be two-dimensional
  std::uint32_t width = 0;
  std::uint32_t rows = 0;
  std::size_t rowBytes = 0;  // at least (width + 7) / 8
};

// Decodes the rows into `out` (rows × rowBytes bytes), most significant bit
// first. The runs the codes call white are 0 bits and the black runs 1 bits;
// the picture's photometric interpretation says what colours those are.
// 0, or kStillBadFile / kStillUnsupported with a reason.
int decodeCcitt(std::span<const std::uint8_t> data, const CcittLayout& layout, std::span<std::uint8_t> out);

}  // namespace zet::still
