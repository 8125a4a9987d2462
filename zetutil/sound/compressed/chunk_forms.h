// The three forms of a chunk. Each produces the sound it codes first and
// writes nothing when none came; the result is the chunk's size in bytes,
// with the decoded bytes it holds in `decoded`.
#pragma once

#include <cstdint>

#include "zetutil/sound/compressed/compressed_sound_writer.h"

namespace zet::compressed {

struct ChunkResult {
  std::uint32_t size = 0;
  std::uint32_t decoded = 0;
};

// The size, then the sample bytes.
ChunkResult writeUncompressedChunk(WriterState& state, std::uint32_t bytes);
// The size, the decoded size, then the difference stream.
ChunkResult writeDifferenceChunk(WriterState& state, std::uint32_t bytes);
// The size, the decoded size (what the chunk's blocks yield), then
// transform-coded blocks until at least `bytes` bytes were taken in. At the
// end of the sound the blocks that release the encoder's overlap follow, so
// that the chunks together yield every byte taken in.
ChunkResult writeTransformChunk(WriterState& state, std::uint32_t bytes);

}  // namespace zet::compressed
