// PNG: colour types 0, 2, 3, 4 and 6 at every depth they allow, Adam7
// interlacing, PLTE and tRNS (delivered as alpha). A bad CRC or an unknown
// critical chunk refuses the file; an ancillary chunk with a bad CRC is
// passed over.
#pragma once

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probePng(std::span<const std::uint8_t> file, StillProbe& probe);
int readPng(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// Pictures of 8 bits or fewer as palette files, others as 8-bit RGB; the
// option is ignored.
int encodePng(const ImageDescriptor& image, ByteBuffer& out);
int writePng(const char* name, const ImageDescriptor& image, std::int32_t option);

}  // namespace zet::still
