// Motion JPEG frames: a chunk holds one JPEG image, or the two fields of
// an interlaced frame as two images one after the other, which are woven
// into one picture (the first field on the even rows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zetutil/media/still/image_descriptor.h"

namespace zet::avi {

// Bytes of the chunk's first image, from its start of image to its end of
// image; the whole chunk when no end of image is found.
std::size_t firstJpegImageBytes(std::span<const std::uint8_t> chunk);

// Decodes the chunk into `picture`; `field` holds one field at a time.
// 0, or the JPEG reader's failure code.
int decodeMotionJpeg(std::span<const std::uint8_t> chunk, still::ImageDescriptor& picture,
                     still::ImageDescriptor& field);

}  // namespace zet::avi
