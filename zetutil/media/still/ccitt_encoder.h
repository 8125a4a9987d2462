// Encoding of 1-bit rows in the CCITT fax codings as TIFF stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/ccitt_decoder.h"

namespace zet::still {

// Appends `rows` (each rowBytes long, most significant bit first, 0 bits
// coded as white runs) in the layout's coding: modified Huffman rows each
// from a byte boundary; Group 3 one-dimensional rows each after an end of
// line; Group 4 two-dimensional rows from an all-white row above the first,
// closed by the end-of-block mark. `twoDimensional` is not used: Group 3 is
// written one-dimensional.
void encodeCcitt(std::span<const std::uint8_t> rows, const CcittLayout& layout, ByteBuffer& out);

}  // namespace zet::still
