// The movie inside a self-playing executable: a PE32 or PE32+ file whose
// string table names where the movie starts.
//
// The reader follows the headers to the resource directory (data directory
// 2), maps its RVAs to file offsets through the section table, and walks the
// resource tree exactly three levels down: type RT_STRING (6), string block
// 1 (the strings with ids 0 to 15), its first language. The block's 16
// length-prefixed UTF-16 strings are searched in order for the first ':'
// followed by a decimal digit; the number after it is the movie's byte
// offset in the file ("play:65536").
//
// Every offset, size and count comes from the file and is checked against
// what the file and the resource area hold; entries beyond what fits in the
// resource area are not read; the fixed depth rules out loops. A damaged or
// cut-short file, or an offset at or beyond the file's end, gives no offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zetutil/media/pe/byte_source.h"

namespace zet {

std::optional<std::uint64_t> embeddedMovieOffset(const ByteSource& executable);

// The strings of string block 1 in id order, as UTF-16 units: all 16, or
// those before the first that runs past the block. Null when the file has
// no such block. For callers that read more than the offset from them.
std::optional<std::vector<std::u16string>> stringBlockOne(const ByteSource& executable);

// Opens the file for shared reading and asks the one above.
std::optional<std::uint64_t> embeddedMovieOffset(const char* fileName);

}  // namespace zet
