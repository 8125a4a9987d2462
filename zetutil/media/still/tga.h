// TGA: image types 1, 2, 3 and their run-length forms 9, 10, 11; 8, 15,
// 16, 24 and 32 bits; colour maps with their first index; both origins.
// 32-bit pixels with 8 attribute bits carry alpha.
#pragma once

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probeTga(std::span<const std::uint8_t> file, StillProbe& probe);
int readTga(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// 24-bit pictures of at most 65535 pixels a side; option 0 stores the
// pixels as they are, any other value codes them in runs.
int encodeTga(const ImageDescriptor& image, std::int32_t option, ByteBuffer& out);
int writeTga(const char* name, const ImageDescriptor& image, std::int32_t option);

}  // namespace zet::still
