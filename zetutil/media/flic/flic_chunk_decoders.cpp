/*
 * Decodes flic palette and picture chunks onto a caller's buffer. applyChunk picks a decoder by
 * chunk type, and each decoder reads through its own ChunkBytes, whose reads fail rather than run
 * past the data. Every destination comes from bufferSpan, which refuses any span outside the
 * buffer's pitch x rows. Both delta decoders share decodePackets and differ only in whether a unit
 * is one byte or two. A decoder returns at its first failed read or refused span, leaving earlier
 * writes in place.
 */
#include "zetutil/media/flic/flic_chunk_decoders.h"

#include <cstring>

#include "zetutil/media/flic/flic_format.h"

namespace zet::flic {
namespace {

// The chunk's data, read front to back; every read says whether the bytes
// were there.
class ChunkBytes {
 public:
  explicit ChunkBytes(std::span<const std::uint8_t> data) : data_(data) {}

  bool get8(std::uint8_t& value) {
    const std::uint8_t* byte = take(1);
    if (byte) value = *byte;
    return byte != nullptr;
  }
  bool get16(std::uint16_t& value) {
    const std::uint8_t* bytes = take(2);
    if (bytes) value = read16(bytes);
    return bytes != nullptr;
  }
  bool getCount(int& count) {
    std::uint8_t byte = 0;
    if (!get8(byte)) return false;
    count = static_cast<std::int8_t>(byte);
    return true;
  }
  // The next `count` bytes, or null when fewer are left.
  const std::uint8_t* take(std::size_t count) {
    // position_ never passes the size, so the subtraction cannot wrap, and a count larger than
    // what is left, however large, is refused.
    if (count > data_.size() - position_) return nullptr;
    const std::uint8_t* bytes = data_.data() + position_;
    position_ += count;
    return bytes;
  }
  std::size_t left() const { return data_.size() - position_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
};

// Where `count` bytes at column `x` of line `y` go, or null when any of them
// would fall outside the buffer. Columns past `pitch` are outside too, not
// the start of the next line.
std::uint8_t* bufferSpan(const FramePicture& picture, std::size_t x, std::size_t y, std::size_t count) {
  // Testing x > pitch first keeps pitch - x from wrapping, so the count test needs no addition
  // that could overflow.
  if (y >= picture.rows || x > picture.pitch || count > picture.pitch - x) return nullptr;
  return picture.pixels + y * picture.pitch + x;
}

void decodePalette(ChunkBytes bytes, bool sixBitComponents, std::uint8_t* palette) {
  std::uint16_t packets = 0;
  if (!bytes.get16(packets)) return;
  std::size_t index = 0;
  for (std::uint16_t packet = 0; packet < packets; ++packet) {
    std::uint8_t skip = 0;
    std::uint8_t count = 0;
    if (!bytes.get8(skip) || !bytes.get8(count)) return;
    index += skip;
    const std::size_t entries = count == 0 ? 256 : count;
    for (std::size_t entry = 0; entry < entries; ++entry, ++index) {
      // Counts that run past the last entry end the chunk there.
      if (index >= 256) return;
      const std::uint8_t* colour = bytes.take(3);
      if (!colour) return;
      for (std::size_t component = 0; component < 3; ++component) {
        const std::uint8_t value = colour[component];
        // Six-bit components are widened to eight bits by copying their top bits into the low
        // ones: 63 becomes 255, 32 becomes 130, 0 stays 0.
        palette[index * 3 + component] =
            sixBitComponents ? static_cast<std::uint8_t>(value << 2 | value >> 4) : value;
      }
    }
  }
}

// Packets of a line: a column skip, then n > 0 units copied or -n units of
// one repeated. A unit is one byte, or two for the word delta.
bool decodePackets(ChunkBytes& bytes, const FramePicture& picture, std::size_t y, std::size_t packets,
                   std::size_t unitBytes) {
  std::size_t x = 0;
  for (std::size_t packet = 0; packet < packets; ++packet) {
    std::uint8_t skip = 0;
    int count = 0;
    if (!bytes.get8(skip) || !bytes.getCount(count)) return false;
    // The skip counts bytes even in the word delta, and x runs on from packet to packet along the
    // same line.
    x += skip;
    if (count >= 0) {
      const std::size_t length = static_cast<std::size_t>(count) * unitBytes;
      const std::uint8_t* source = bytes.take(length);
      std::uint8_t* target = bufferSpan(picture, x, y, length);
      if (!source || !target) return false;
      std::memcpy(target, source, length);
      x += length;
    } else {
      // -count of a signed byte is at most 128, so a repeat spans at most 128 units.
      const std::size_t repeats = static_cast<std::size_t>(-count);
      const std::uint8_t* unit = bytes.take(unitBytes);
      std::uint8_t* target = bufferSpan(picture, x, y, repeats * unitBytes);
      if (!unit || !target) return false;
      for (std::size_t repeat = 0; repeat < repeats; ++repeat) std::memcpy(target + repeat * unitBytes, unit, unitBytes);
      x += repeats * unitBytes;
    }
  }
  return true;
}

void decodeWordDelta(ChunkBytes bytes, const FramePicture& picture) {
  std::uint16_t codedLines = 0;
  if (!bytes.get16(codedLines)) return;
  std::size_t y = 0;
  for (std::uint16_t line = 0; line < codedLines; ++line) {
    std::uint16_t opcode = 0;
    for (;;) {
      if (!bytes.get16(opcode)) return;
      // Both top bits set skips lines by the opcode's two's-complement value, so 0xFFFE skips 2.
      // Only the top bit set puts the low byte in the line's last column. Any other opcode is the
      // line's packet count and ends the loop.
      if ((opcode & 0xC000) == 0xC000) {
        y += 0x10000u - opcode;
      } else if ((opcode & 0xC000) == 0x8000) {
        std::uint8_t* last = bufferSpan(picture, picture.width - 1, y, 1);
        if (!last) return;
        *last = static_cast<std::uint8_t>(opcode);
      } else {
        break;
      }
    }
    // bytes is passed by reference, so decodePackets moves this decoder's read position past the
    // line.
    if (!decodePackets(bytes, picture, y, opcode, 2)) return;
    ++y;
  }
}

void decodeByteDelta(ChunkBytes bytes, const FramePicture& picture) {
  std::uint16_t firstLine = 0;
  std::uint16_t lines = 0;
  if (!bytes.get16(firstLine) || !bytes.get16(lines)) return;
  for (std::size_t line = 0; line < lines; ++line) {
    std::uint8_t packets = 0;
    // Lines follow one another from firstLine, with no skips between them.
    if (!bytes.get8(packets) || !decodePackets(bytes, picture, firstLine + line, packets, 1)) return;
  }
}

void decodeByteRun(ChunkBytes bytes, const FramePicture& picture) {
  for (std::size_t y = 0; y < picture.height; ++y) {
    // Each line's packet count is read and passed over; packets are taken until x reaches the
    // width.
    std::uint8_t ignoredPacketCount = 0;
    if (!bytes.get8(ignoredPacketCount)) return;
    for (std::size_t x = 0; x < picture.width;) {
      int count = 0;
      if (!bytes.getCount(count)) return;
      // Here a non-negative count repeats one byte and a negative one copies literal bytes, the
      // opposite of the delta packets.
      if (count >= 0) {
        const std::size_t length = static_cast<std::size_t>(count);
        std::uint8_t value = 0;
        std::uint8_t* target = bufferSpan(picture, x, y, length);
        if (!bytes.get8(value) || !target) return;
        std::memset(target, value, length);
        x += length;
      } else {
        const std::size_t length = static_cast<std::size_t>(-count);
        const std::uint8_t* source = bytes.take(length);
        std::uint8_t* target = bufferSpan(picture, x, y, length);
        if (!source || !target) return;
        std::memcpy(target, source, length);
        x += length;
      }
    }
  }
}

void decodeCopy(ChunkBytes bytes, const FramePicture& picture) {
  for (std::size_t y = 0; y < picture.height; ++y) {
    // A short chunk fills what it can: the last row gets the remaining bytes and decoding stops
    // after it.
    const std::size_t length = bytes.left() < picture.width ? bytes.left() : picture.width;
    if (length == 0) return;
    std::memcpy(bufferSpan(picture, 0, y, length), bytes.take(length), length);
    if (length < picture.width) return;
  }
}

}  // namespace

bool applyChunk(std::uint16_t type, std::span<const std::uint8_t> data, const FramePicture& picture,
                std::uint8_t* palette) {
  const ChunkBytes bytes(data);
  switch (type) {
    case kPalette8:
    case kPalette6:
      decodePalette(bytes, type == kPalette6, palette);
      return true;
    case kWordDelta:
      decodeWordDelta(bytes, picture);
      break;
    case kByteDelta:
      decodeByteDelta(bytes, picture);
      break;
    // kBlack clears the whole buffer, including rows and columns past the picture.
    case kBlack:
      std::memset(picture.pixels, 0, picture.pitch * picture.rows);
      break;
    case kByteRun:
      decodeByteRun(bytes, picture);
      break;
    case kCopy:
      decodeCopy(bytes, picture);
      break;
    default:
      break;
  }
  // Picture chunks and unknown ones alike return false, telling the caller the palette is as it
  // was.
  return false;
}

}  // namespace zet::flic
