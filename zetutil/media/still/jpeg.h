// JPEG: baseline, extended (8-bit) and progressive Huffman-coded frames of
// one component (grey) or three (YCbCr, or RGB when an Adobe marker says
// so), any sampling factors from 1 to 4, restart intervals, and streams
// without Huffman tables, which take the standard ones. A stream that ends
// early gives what was decoded, grey below. Arithmetic coding, 12-bit
// samples, lossless and hierarchical frames and four components are
// refused with a reason.
#pragma once

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/still_format.h"

namespace zet::still {

int probeJpeg(std::span<const std::uint8_t> file, StillProbe& probe);
int readJpeg(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha);
// Baseline JFIF files with 4:2:0 chroma, or one grey component when every
// colour in use is grey, at `quality` (clamped to 1..100) scaling the
// standard example tables; standard Huffman tables.
int encodeJpeg(const ImageDescriptor& image, std::int32_t quality, ByteBuffer& out);
int writeJpeg(const char* name, const ImageDescriptor& image, std::int32_t quality);

}  // namespace zet::still
