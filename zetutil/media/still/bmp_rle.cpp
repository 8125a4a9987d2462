/*
 * Decodes BMP run-length codes through an RleCursor that walks a bottom-up picture, and encodes
 * single 8-bit rows as RLE8. decodeRle reads two-byte codes: a nonzero first byte repeats a pixel,
 * and a zero first byte escapes to end of line, end of picture, a delta move or an absolute
 * stretch. The encoder leaves row splitting to splitRuns and only chooses how each piece is coded.
 */
#include "zetutil/media/still/bmp_rle.h"

#include <algorithm>

#include "zetutil/media/still/run_split.h"

namespace zet::still {

namespace {

// Writes pixels of one picture at a moving position, dropping those outside.
class RleCursor {
 public:
  RleCursor(const RlePicture& picture, std::uint32_t bitsPerPixel) : picture_(picture), bits_(bitsPerPixel) {}

  bool insidePicture() const { return y_ < picture_.height; }

  // In 4-bit pictures an even x goes in the high half of byte x / 2 and an odd x in the low half,
  // keeping the other half: x 5 writes the low half of byte 2.
  void put(std::uint32_t index) {
    if (x_ < picture_.width && y_ < picture_.height) {
      std::uint8_t* row = picture_.bottomRow + y_ * picture_.pitch;
      if (bits_ == 8) {
        row[x_] = static_cast<std::uint8_t>(index);
      } else {
        std::uint8_t& pair = row[x_ >> 1];
        pair = static_cast<std::uint8_t>(x_ & 1 ? (pair & 0xF0u) | (index & 15u) : (pair & 0x0Fu) | (index & 15u) << 4);
      }
    }
    ++x_;
  }
  void endLine() {
    x_ = 0;
    ++y_;
  }
  void move(std::uint32_t dx, std::uint32_t dy) {
    x_ += dx;
    y_ += dy;
  }

 private:
  RlePicture picture_;
  std::uint32_t bits_;
  // 64-bit positions let runs and deltas move past the picture without wrapping, and put drops any
  // pixel written out there.
  std::uint64_t x_ = 0;
  std::uint64_t y_ = 0;
};

// The two codings differ only in how a run's byte and an absolute stretch
// give pixels: RLE4 takes the high then the low half of each byte in turn.
void decodeRle(std::span<const std::uint8_t> codes, const RlePicture& picture, std::uint32_t bits) {
  RleCursor cursor(picture, bits);
  auto pixelOf = [bits](std::uint8_t byte, std::uint32_t i) -> std::uint32_t {
    return bits == 8 ? byte : (i & 1 ? byte & 15u : byte >> 4);
  };
  std::size_t at = 0;
  // Decoding ends when fewer than two code bytes remain or a line end or delta carries the cursor
  // above the top row.
  while (at + 2 <= codes.size() && cursor.insidePicture()) {
    const std::uint32_t count = codes[at];
    const std::uint8_t value = codes[at + 1];
    at += 2;
    if (count > 0) {
      for (std::uint32_t i = 0; i < count; ++i) cursor.put(pixelOf(value, i));
    } else if (value == 0) {
      cursor.endLine();
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 2 > codes.size()) return;
      cursor.move(codes[at], codes[at + 1]);
      at += 2;
    } else {
      // An absolute stretch of value pixels takes value bytes in RLE8 or (value + 1) / 2 bytes in
      // RLE4, padded to an even count. For example, RLE4 value 5 reads 3 bytes and skips 1. Both
      // the reads and the skip stop at the end of the codes.
      const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
      const std::size_t available = std::min(bytes, codes.size() - at);
      for (std::uint32_t i = 0; i < value && i * bits / 8 < available; ++i) {
        cursor.put(pixelOf(codes[at + i * bits / 8], i));
      }
      at += std::min(available + (bytes & 1), codes.size() - at);
    }
  }
}

}  // namespace

void decodeRle8(std::span<const std::uint8_t> codes, const RlePicture& picture) { decodeRle(codes, picture, 8); }
void decodeRle4(std::span<const std::uint8_t> codes, const RlePicture& picture) { decodeRle(codes, picture, 4); }

void appendRle8Row(std::span<const std::uint8_t> row, ByteBuffer& out) {
  ByteWriter writer{out};
  auto equal = [&](std::size_t i, std::size_t j) { return row[i] == row[j]; };
  splitRuns(row.size(), 255, equal, [&](std::size_t at, std::size_t length, bool isRun) {
    if (isRun) {
      writer.put8(static_cast<std::uint32_t>(length));
      writer.put8(row[at]);
    } else if (length < 3) {
      // Absolute mode starts at three pixels.
      for (std::size_t i = at; i < at + length; ++i) {
        // An escape with count 0 followed by 1 or 2 would decode as end of picture or as a delta,
        // so shorter stretches go out as runs of one.
        writer.put8(1);
        writer.put8(row[i]);
      }
    } else {
      writer.put8(0);
      writer.put8(static_cast<std::uint32_t>(length));
      writer.put(row.subspan(at, length));
      // The pad byte keeps the stretch an even length, matching the skip in decodeRle.
      if (length & 1) writer.put8(0);
    }
  });
}

}  // namespace zet::still
