// The chunks of a flic frame that carry pictures and palettes, decoded onto
// the caller's frame buffer. A chunk's data runs from its header to the end
// of the frame's data: a decoder never reads past that, and never writes
// outside the buffer's `pitch` x `rows` bytes. A damaged chunk stops at its
// first read past the data or its first write outside the buffer and keeps
// what it decoded before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zet::flic {

// Rows are `pitch` bytes apart; the picture is `width` x `height` of the
// buffer's `pitch` x `rows`.
struct FramePicture {
  std::uint8_t* pixels;
  std::size_t pitch;
  std::size_t rows;
  std::size_t width;
  std::size_t height;
};

// Applies one chunk. True when it was a palette chunk (the palette, 256
// entries of red, green, blue, may have changed). Unknown types are passed
// over.
bool applyChunk(std::uint16_t type, std::span<const std::uint8_t> data, const FramePicture& picture,
                std::uint8_t* palette);

}  // namespace zet::flic
