// BMP: the 12-byte core and the 40, 52, 56, 108 and 124-byte information
// headers; 1, 4, 8, 16, 24 and 32 bits; uncompressed, RLE8, RLE4 and bit
// fields; bottom-up and top-down rows.
#pragma once

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probeBmp(std::span<const std::uint8_t> file, StillProbe& probe);
int readBmp(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// Option 0 stores the rows as they are; any other value codes an 8-bit
// picture in RLE8 and is refused for other depths.
int encodeBmp(const ImageDescriptor& image, std::int32_t option, ByteBuffer& out);
int writeBmp(const char* name, const ImageDescriptor& image, std::int32_t option);
// The rectangle's rows bottom-up as a BMP file (and an AVI frame) stores
// them: padded rows, or RLE8 codes with an end-of-line code between rows
// and the end-of-picture code last.
void appendBmpPixelData(const ImageDescriptor& image, bool runLength, ByteBuffer& out);

}  // namespace zet::still
