// The codes of the JPEG markers that the reader and the writer name, the
// second byte after 0xFF.
#pragma once

#include <cstdint>

namespace zet::still {

inline constexpr std::uint8_t kJpegBaselineFrame = 0xC0;
inline constexpr std::uint8_t kJpegDht = 0xC4;
inline constexpr std::uint8_t kJpegSoi = 0xD8;
inline constexpr std::uint8_t kJpegEoi = 0xD9;
inline constexpr std::uint8_t kJpegSos = 0xDA;
inline constexpr std::uint8_t kJpegDqt = 0xDB;
inline constexpr std::uint8_t kJpegDri = 0xDD;
inline constexpr std::uint8_t kJpegApp0 = 0xE0;
inline constexpr std::uint8_t kJpegApp14 = 0xEE;

}  // namespace zet::still
