// What the PNG reader and writer share: the signature, the colour types and
// the chunk CRC.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <span>

// Fuzz builds pass over the chunk CRCs, so that mutated chunks reach the
// decoder instead of stopping at their checksum.
#ifndef ZET_PNG_CHECK_CRC
#define ZET_PNG_CHECK_CRC 1
#endif

namespace zet::still {

inline constexpr bool kPngChecksCrc = ZET_PNG_CHECK_CRC;
inline constexpr std::array<std::uint8_t, 8> kPngSignature{137, 80, 78, 71, 13, 10, 26, 10};

inline constexpr std::uint32_t kPngGrey = 0;
inline constexpr std::uint32_t kPngRgb = 2;
inline constexpr std::uint32_t kPngPalette = 3;
inline constexpr std::uint32_t kPngGreyAlpha = 4;
inline constexpr std::uint32_t kPngRgbAlpha = 6;

// The CRC of a chunk covers its 4-byte type and its data. Empty data is
// left out of the call, since zlib takes a null buffer as a request for the
// initial value.
inline std::uint32_t pngChunkCrc(const std::uint8_t* type, std::span<const std::uint8_t> data) {
  uLong crc = crc32(0, type, 4);
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  return static_cast<std::uint32_t>(crc);
}

}  // namespace zet::still
