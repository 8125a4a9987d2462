// The run-length codings of BMP (and of AVI frames): RLE8 and RLE4 decoded
// onto an existing bottom-up picture, and the RLE8 encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zetutil/media/still/byte_writer.h"

namespace zet::still {

// Rows bottom-up: row r from the bottom starts at bottomRow + r × pitch.
struct RlePicture {
  std::uint8_t* bottomRow = nullptr;
  std::size_t pitch = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Both decode until the end-of-picture code or the end of the codes.
// Pixels a delta skips keep their value, so a frame can be decoded onto the
// one before it; pixels past a row's end are dropped and the decoding stops
// at the first row past the top.
void decodeRle8(std::span<const std::uint8_t> codes, const RlePicture& picture);
void decodeRle4(std::span<const std::uint8_t> codes, const RlePicture& picture);

// Codes one row of 8-bit pixels, without its end-of-line code.
void appendRle8Row(std::span<const std::uint8_t> row, ByteBuffer& out);

inline constexpr std::uint8_t kRleEndOfLine[] = {0, 0};
inline constexpr std::uint8_t kRleEndOfPicture[] = {0, 1};

}  // namespace zet::still
