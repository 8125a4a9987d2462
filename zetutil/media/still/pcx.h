// PCX: 1, 2, 4 and 8 bits in one plane, 1 bit in 2 to 4 planes, 8 bits in
// 3 planes; the 256-colour palette after the byte 12 at the file's end.
#pragma once

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probePcx(std::span<const std::uint8_t> file, StillProbe& probe);
int readPcx(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// Pictures of 1, 4 and 8 bits of at most 65535 pixels a side; no option.
int encodePcx(const ImageDescriptor& image, ByteBuffer& out);
int writePcx(const char* name, const ImageDescriptor& image, std::int32_t option);

}  // namespace zet::still
