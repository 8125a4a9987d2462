// GIF: 87a and 89a files, read as their first image at the image's own size
// through its local or the global colour table, interlaced or not;
// transparency and later images are ignored.
#pragma once

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probeGif(std::span<const std::uint8_t> file, StillProbe& probe);
int readGif(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// 87a files of 1, 4 and 8-bit pictures of at most 65535 pixels a side,
// with a global table of 2^bits entries; no option.
int encodeGif(const ImageDescriptor& image, ByteBuffer& out);
int writeGif(const char* name, const ImageDescriptor& image, std::int32_t option);

}  // namespace zet::still
