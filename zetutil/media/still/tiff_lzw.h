// TIFF's LZW: 9 to 12-bit codes stored from the most significant bit down,
// 256 clearing the table and 257 ending the data, and the code width
// growing one code early (at 511, 1023 and 2047 entries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zetutil/media/still/byte_writer.h"

namespace zet::still {

// Decodes until `out` is full; 0, or kStillBadFile with a reason when the
// codes are damaged or end before `out` is full. The old LZW variant that
// stored its codes from the low bit up is refused.
int decodeTiffLzw(std::span<const std::uint8_t> codes, std::span<std::uint8_t> out);

// Appends `bytes` as one complete code stream, clear code first.
void encodeTiffLzw(std::span<const std::uint8_t> bytes, ByteBuffer& out);

}  // namespace zet::still
