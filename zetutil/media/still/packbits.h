// PackBits, the byte-oriented run-length coding of TIFF: a count byte n,
// then n + 1 literal bytes (n 0..127) or one byte repeated 1 − n times
// (n −127..−1); −128 is skipped.
#pragma once

#include <cstdint>
#include <span>

#include "zetutil/media/still/byte_writer.h"

namespace zet::still {

// Decodes until `out` is full; 0, or kStillBadFile when the data ends first.
// A run or literal that passes the end of `out` is cut there.
int decodePackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

// Appends the coding of `bytes` (one row: TIFF codes every row on its own).
void encodePackBits(std::span<const std::uint8_t> bytes, ByteBuffer& out);

}  // namespace zet::still
