// The frame every chunk shares: a 32-bit size field at its start that
// counts the whole chunk, and zero padding to a multiple of 4 bytes.
#pragma once

#include <cstdint>

struct ZetFileRecord;

namespace zet::compressed {

// Byte-aligns the output, writes a size of 0 and returns where the chunk
// starts.
std::uint64_t beginChunk(ZetFileRecord* output);

// Byte-aligns, pads with zero bytes to a multiple of 4 from `start` and
// writes the size at `start`; the output is left at the chunk's end. The
// chunk's size in bytes.
std::uint32_t finishChunk(ZetFileRecord* output, std::uint64_t start);

// Writes `value` at `position` and comes back to where the output was.
void patchWord(ZetFileRecord* output, std::uint64_t position, std::uint32_t value);

}  // namespace zet::compressed
