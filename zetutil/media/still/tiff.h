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
// Little-endian files in strips of about 8 KB. The option's low bits pick
// the compression (0 none, 1 LZW, 2 PackBits, 3 CCITT modified Huffman,
// 4 Group 4, 5 Group 3); bits 4 and 5 are ignored, other values refused,
// as is a compression the picture's depth does not allow.
int encodeTiff(const ImageDescriptor& image, std::int32_t option, ByteBuffer& out);
int writeTiff(const char* name, const ImageDescriptor& image, std::int32_t option);

}  // namespace zet::still
