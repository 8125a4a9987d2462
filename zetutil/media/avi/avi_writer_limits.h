// Sizes an AVI writer keeps its chunks and RIFF lists within.
#pragma once

#include <cstdint>

namespace zet::avi {

// A standard index keeps a frame's key-frame flag in its size's top bit,
// so a chunk holds less than 2 GiB.
inline constexpr std::uint64_t kLargestChunkBytes = 0x7FFFFFFF;

// Past this a file goes on in OpenDML "AVIX" RIFF lists: players that read
// only the first RIFF, and its 32-bit "idx1" offsets, still play its start.
inline constexpr std::uint64_t kOpenDmlRiffBytes = std::uint64_t{1} << 30;

// A RIFF's 32-bit size field: no RIFF list, whatever the limit, grows past it.
inline constexpr std::uint64_t kLargestRiffBytes = 0xFFFFFFFF;

}  // namespace zet::avi
