// Reading one pixel of a fetched frame as 0xAARRGGBB, one accessor per
// depth so that the depth is decided once per frame, not per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zet {

// `row` is a row of the frame, `palette` its 256 x (R, G, B) table (used
// only for depths up to 8). Depths 16 (5-5-5), 24 and up to 8 read with
// alpha 0; depth 32 reads as stored.
using PixelAccessor = std::uint32_t (*)(const std::uint8_t* row, std::uint32_t x, const std::uint8_t* palette);

// The accessor for `depth`: 1..8, 16, 24 or 32; null for any other depth.
PixelAccessor pixelAccessorFor(std::uint32_t depth);

namespace pixel_access {

inline std::uint32_t paletteColour(const std::uint8_t* palette, unsigned index) {
  const std::uint8_t* entry = palette + 3 * index;
  return (std::uint32_t{entry[0]} << 16) | (std::uint32_t{entry[1]} << 8) | entry[2];
}

// Indices narrower than a byte are packed from the byte's top bit down, the
// leftmost pixel first; one of 3, 5, 6 or 7 bits may straddle two bytes.
template <unsigned kBits>
std::uint32_t indexed(const std::uint8_t* row, std::uint32_t x, const std::uint8_t* palette) {
  if constexpr (kBits == 8) {
    return paletteColour(palette, row[x]);
  } else {
    const std::uint64_t bit = std::uint64_t{x} * kBits;
    const unsigned offset = bit % 8;
    const unsigned window = (unsigned{row[bit / 8]} << 8) | (offset + kBits > 8 ? row[bit / 8 + 1] : 0u);
    return paletteColour(palette, (window >> (16 - offset - kBits)) & ((1u << kBits) - 1));
  }
}

// Red in bits 10..14; each channel's 5 bits become the top of its byte.
inline std::uint32_t rgb555(const std::uint8_t* row, std::uint32_t x, const std::uint8_t*) {
  const unsigned v = row[2 * std::size_t{x}] | (unsigned{row[2 * std::size_t{x} + 1]} << 8);
  return (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
}

inline std::uint32_t bgr24(const std::uint8_t* row, std::uint32_t x, const std::uint8_t*) {
  const std::uint8_t* p = row + 3 * std::size_t{x};
  return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

inline std::uint32_t bgra32(const std::uint8_t* row, std::uint32_t x, const std::uint8_t*) {
  const std::uint8_t* p = row + 4 * std::size_t{x};
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

}  // namespace pixel_access
}  // namespace zet
