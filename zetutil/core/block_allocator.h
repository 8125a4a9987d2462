// The allocator behind a library's zetmalloc and zetfree. zetutil and
// movramake each link their own variant; code shared by both (the buffered
// bit file) allocates through these two calls and so uses the variant of
// the library it is linked into.
#pragma once

#include <cstdint>

namespace zet {

// A 32-byte aligned block, or null. 0 and 0xFFFFFFFF are refused at once.
void* allocateBlock(std::uint32_t bytes);
// The same, filled with zeros; zetutil's variant only (its readers plan
// their buffers zeroed). The heap is asked for zeroed memory, so a large
// block fresh from the system is never written here and its pages cost
// memory only where the reader writes them.
void* allocateZeroedBlock(std::uint32_t bytes);
void releaseBlock(void* block);

}  // namespace zet
