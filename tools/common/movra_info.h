// What a house video file holds, as the reader sees it: the header, the
// flags, the frame rate, the track tables and a summary of the frame index
// (key frames, largest packet, busiest second).
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/json_text.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace zet::tool {

// Only the tables are looked at: no read-ahead at open.
inline constexpr std::uint32_t kMovraInfoOpenFlags = 0x08204000;

// `reader` opened with kMovraInfoOpenFlags; `file` is the name shown.
Json movraInfo(const zet::MovraReader& reader, const std::string& file);

}  // namespace zet::tool
