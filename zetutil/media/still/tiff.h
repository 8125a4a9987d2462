// TIFF: little- and big-endian files, the first image directory, strips
// and tiles; uncompressed, LZW (with the horizontal predictor), PackBits,
// CCITT modified Huffman, Group 3 and Group 4 (either fill order) and
// Deflate; photometric 0 to 3, planar 1 and 2, 1 to 16 bits per sample;
// an extra sample of associated or unassociated alpha is delivered as alpha.
// BigTIFF, the JPEG compressions, CMYK and YCbCr are refused with a reason.
#pragma once

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probeTiff(std::span<const std::uint8_t> file, StillProbe& probe);
int readTiff(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// Little-endian files in strips of about 8 KB with the baseline tags. The
// option picks the compression: 0 none, 1 LZW, 2 PackBits (8 bits or
// fewer), 3 CCITT modified Huffman, 4 Group 4 and 5 Group 3 (one-
// dimensional), the CCITT codings for 1-bit pictures only; bits 4 and 5 are
// ignored, other values refused. Pictures of 8 bits or fewer are stored
// with their colour map, the CCITT codings with white as the lighter of the
// two entries; 16 and 32-bit pictures as 8-bit RGB, 16-bit ones uncompressed
// only.
int encodeTiff(const ImageDescriptor& image, std::int32_t option, ByteBuffer& out);
int writeTiff(const char* name, const ImageDescriptor& image, std::int32_t option);

}  // namespace zet::still
