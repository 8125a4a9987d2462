// The picture every still-image reader fills and every writer takes: a
// device-independent bitmap whose rows are stored bottom-up, each padded to
// a multiple of 4 bytes, with a colour table of up to 256 entries, the
// number of entries in use and the rectangle that a writer takes from it.
// Depths: 1, 4 and 8 (indices into the colour table), 16 (5-5-5, blue in
// the low bits), 24 and 32 (blue, green, red[, reserved]).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zet::still {

struct ColourEntry {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
};

// The fields of the 40-byte bitmap information header.
struct BitmapInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

// Inclusive bounds in top-down rows: row 0 is the picture's top.
struct ImageRect {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;

  std::uint32_t width() const { return right - left + 1; }
  std::uint32_t height() const { return bottom - top + 1; }
};

struct ImageDescriptor {
  BitmapInfo info;
  std::array<ColourEntry, 256> colours{};
  std::uint32_t coloursInUse = 0;
  ImageRect rect;
  std::size_t pitch = 0;
  std::vector<std::uint8_t> pixels;

  std::uint32_t width() const { return static_cast<std::uint32_t>(info.width); }
  std::uint32_t height() const { return static_cast<std::uint32_t>(info.height); }
  std::uint32_t bits() const { return info.bitCount; }

  // Row `y` counted from the top.
  std::uint8_t* row(std::uint32_t y) { return pixels.data() + (height() - 1 - y) * pitch; }
  const std::uint8_t* row(std::uint32_t y) const { return pixels.data() + (height() - 1 - y) * pitch; }
};

// Bytes of one stored row: width × bits rounded up to whole 4-byte words.
std::size_t paddedRowBytes(std::uint32_t width, std::uint32_t bits);

// Sets `image` up for a picture of that size and depth: zeroed pixels, an
// all-zero colour table with none in use, the whole picture as rectangle.
// Refuses depths other than 1, 4, 8, 16, 24 and 32 and sizes past the
// readers' limits.
int createImage(ImageDescriptor& image, std::uint32_t width, std::uint32_t height, std::uint32_t bits);

// An 8-bit picture of that size whose colour table is the 256 grey levels,
// as the readers deliver alpha.
int createAlphaImage(ImageDescriptor& alpha, std::uint32_t width, std::uint32_t height);

// 0 when a writer can take the picture: a depth of the descriptor, pixels
// for every row, and a rectangle inside the picture; else kStillRefused.
int checkWritable(const ImageDescriptor& image);

// The pixel at (x, y), counted from the top, of a picture of 8 bits or fewer.
std::uint8_t indexAt(const ImageDescriptor& image, std::uint32_t x, std::uint32_t y);
void setIndexAt(ImageDescriptor& image, std::uint32_t x, std::uint32_t y, std::uint8_t index);

// Row `y` of the rectangle (counted from the rectangle's top) at the
// picture's depth, packed from its first bit as a file stores it; bytes
// past the rectangle's last pixel are zero. `out` holds at least
// (rect width × bits + 7) / 8 bytes.
void copyRectangleRow(const ImageDescriptor& image, std::uint32_t y, std::span<std::uint8_t> out);

// Colour of the pixel at (x, y), counted from the top, through the colour
// table for 8 bits or fewer; 5-bit channels are widened as (c << 3) | (c >> 2).
ColourEntry colourAt(const ImageDescriptor& image, std::uint32_t x, std::uint32_t y);

}  // namespace zet::still
