// The RIFF pieces of an AVI file: four-character codes, chunk headers and
// the ids "##xx" of the chunks that carry a stream's data.
#pragma once

#include <cstdint>

namespace zet::avi {

constexpr std::uint32_t fourCc(const char (&code)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(code[0])} | std::uint32_t{static_cast<std::uint8_t>(code[1])} << 8 |
         std::uint32_t{static_cast<std::uint8_t>(code[2])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(code[3])} << 24;
}

inline constexpr std::uint32_t kChunkHeaderBytes = 8;
inline constexpr std::uint32_t kListHeaderBytes = 12;
// An index entry's flag for a frame that decodes without the ones before it.
inline constexpr std::uint32_t kIndexKeyFrame = 0x10;

// Chunks are padded to an even size.
constexpr std::uint64_t paddedSize(std::uint32_t size) { return std::uint64_t{size} + (size & 1); }

enum class StreamChunkKind { Other, Video, PaletteChange, Sound };

// A chunk id "##xx": the stream number in two decimal digits, then what
// the chunk holds ("dc" or "db" a frame, "pc" a palette change, "wb" sound).
struct StreamChunkId {
  int stream = -1;
  StreamChunkKind kind = StreamChunkKind::Other;
};

inline StreamChunkId parseStreamChunkId(std::uint32_t id) {
  const auto c0 = static_cast<char>(id & 0xFF), c1 = static_cast<char>(id >> 8 & 0xFF);
  if (c0 < '0' || c0 > '9' || c1 < '0' || c1 > '9') return {};
  StreamChunkId parsed{(c0 - '0') * 10 + (c1 - '0'), StreamChunkKind::Other};
  const std::uint32_t suffix = id >> 16;
  if (suffix == (fourCc("00dc") >> 16) || suffix == (fourCc("00db") >> 16)) parsed.kind = StreamChunkKind::Video;
  if (suffix == (fourCc("00pc") >> 16)) parsed.kind = StreamChunkKind::PaletteChange;
  if (suffix == (fourCc("00wb") >> 16)) parsed.kind = StreamChunkKind::Sound;
  return parsed;
}

}  // namespace zet::avi
