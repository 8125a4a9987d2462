// The flic file layout: a 128-byte header, then frames of a 16-byte header
// and chunks of a 6-byte header each. Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zet::flic {

inline constexpr std::size_t kHeaderBytes = 128;
inline constexpr std::size_t kFrameHeaderBytes = 16;
inline constexpr std::size_t kChunkHeaderBytes = 6;
inline constexpr std::size_t kPaletteBytes = 256 * 3;

// Bit file buffers of readers and writers alike.
inline constexpr std::int32_t kFileBufferBytes = 64000;

inline constexpr std::uint16_t kMagicFli = 0xAF11;
inline constexpr std::uint16_t kMagicFlc = 0xAF12;
inline constexpr std::uint16_t kFrameType = 0xF1FA;

// Header fields by offset.
inline constexpr std::size_t kFileSizeAt = 0;
inline constexpr std::size_t kMagicAt = 4;
inline constexpr std::size_t kFrameCountAt = 6;
inline constexpr std::size_t kWidthAt = 8;
inline constexpr std::size_t kHeightAt = 10;
inline constexpr std::size_t kDepthAt = 12;
inline constexpr std::size_t kFlagsAt = 14;
inline constexpr std::size_t kSpeedAt = 16;
inline constexpr std::size_t kExactPeriodAt = 26;
inline constexpr std::size_t kAspectXAt = 38;
inline constexpr std::size_t kAspectYAt = 40;
inline constexpr std::size_t kFirstFrameAt = 80;
inline constexpr std::size_t kSecondFrameAt = 84;

// A packet's count is a signed byte, its sign telling a repeat from a literal.
inline constexpr std::size_t kLongestPacket = 127;

// Frame header fields by offset.
inline constexpr std::size_t kFrameSizeAt = 0;
inline constexpr std::size_t kFrameTypeAt = 4;
inline constexpr std::size_t kChunkCountAt = 6;

enum ChunkType : std::uint16_t {
  kPalette8 = 4,
  kWordDelta = 7,
  kPalette6 = 11,
  kByteDelta = 12,
  kBlack = 13,
  kByteRun = 15,
  kCopy = 16,
};

inline std::uint16_t read16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t read32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

inline void write16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void write32(std::uint8_t* bytes, std::uint32_t value) {
  write16(bytes, static_cast<std::uint16_t>(value));
  write16(bytes + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace zet::flic
