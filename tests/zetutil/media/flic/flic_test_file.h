// Flic files put together byte by byte, and taken apart again, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zet::testing {

// Low byte first, and only the low 16 bits are kept: le16(0x1234) gives the bytes 0x34, 0x12.
inline std::string le16(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// Low half first, so le32(0x12345678) is le16(0x5678) followed by le16(0x1234).
inline std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }

// Each int keeps only its low byte once cast to char, so 0xFE and -2 give the same byte.
inline std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text += static_cast<char>(value);
  return text;
}

struct FlicHeaderFields {
  std::uint16_t magic = 0xAF12;
  std::uint16_t frames = 1;
  std::uint16_t width = 8;
  std::uint16_t height = 4;
  std::uint32_t speed = 50;
  std::int32_t exactPeriod = 0;
  std::uint32_t firstFrame = 128;
};

// Fields go at fixed offsets: magic at 4, frame count at 6, width and height at 8 and 10, speed at
// 16, exact period at 26 and first-frame offset at 80. Zeros pad the rest up to 128 bytes, and the
// file size at 0 and the second-frame offset at 84 stay zero.
inline std::string flicHeader(const FlicHeaderFields& fields) {
  std::string header = le32(0) + le16(fields.magic) + le16(fields.frames) + le16(fields.width) +
                       le16(fields.height) + le16(8) + le16(3) + le32(fields.speed) + le16(0) + le32(0) +
                       le32(static_cast<std::uint32_t>(fields.exactPeriod));
  header.resize(80, '\0');
  header += le32(fields.firstFrame);
  header.resize(128, '\0');
  return header;
}

// A chunk's size counts its own 6-byte header, so 7 data bytes give a size of 13.
inline std::string flicChunk(std::uint16_t type, const std::string& data) {
  return le32(static_cast<std::uint32_t>(6 + data.size())) + le16(type) + data;
}

// The frame header is 16 bytes: total size, type 0xF1FA, chunk count and 8 zero bytes, so a frame
// with no chunks is 16 bytes long.
inline std::string flicFrame(const std::vector<std::string>& chunks) {
  std::string body;
  for (const std::string& chunk : chunks) body += chunk;
  return le32(static_cast<std::uint32_t>(16 + body.size())) + le16(0xF1FA) +
         le16(static_cast<std::uint32_t>(chunks.size())) + std::string(8, '\0') + body;
}

// A palette chunk's data: one packet setting entries from `first` on.
inline std::string palettePacket(std::uint8_t first, const std::string& colours) {
  // Packet count 1, then the number of entries to skip and the number of colours; 256 colours (768
  // bytes) wrap to a count of 0.
  return le16(1) + static_cast<char>(first) + static_cast<char>(colours.size() / 3 % 256) + colours;
}

struct FlicFrameLayout {
  std::uint32_t size;
  std::vector<std::uint16_t> chunkTypes;
};

// The frames of a written file from frame 1 on, the ring frame included.
inline std::vector<FlicFrameLayout> flicFrames(const std::string& file) {
  // Bytes are read as unsigned so they do not sign-extend, and the top byte is widened before the
  // 24-bit shift so the shift cannot overflow int.
  const auto read32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at]) |
                                      static_cast<std::uint8_t>(file[at + 1]) << 8 |
                                      static_cast<std::uint8_t>(file[at + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 3])) << 24);
  };
  const auto read16 = [&](std::size_t at) { return static_cast<std::uint16_t>(read32(at) & 0xFFFF); };
  std::vector<FlicFrameLayout> frames;
  // Starts at byte 128 whatever the header's first-frame offset says, and stops once fewer than 16
  // bytes are left for a frame header.
  for (std::size_t at = 128; at + 16 <= file.size();) {
    FlicFrameLayout frame{read32(at), {}};
    std::size_t chunkAt = at + 16;
    // The chunk count is at offset 6 of the frame and the type at offset 4 of each chunk; chunks,
    // like frames, are stepped by their own stated sizes.
    for (std::uint16_t chunk = 0; chunk < read16(at + 6); ++chunk) {
      frame.chunkTypes.push_back(read16(chunkAt + 4));
      chunkAt += read32(chunkAt);
    }
    frames.push_back(frame);
    at += frame.size;
  }
  return frames;
}

}  // namespace zet::testing
