// Codes the frames an AVI writer is given (8-bit indices with a palette,
// or 32-bit pixels of which blue, green and red are used) as its video
// stream stores them: uncompressed bottom-up bitmaps of 8 or 24 bits, RLE8
// codes of the whole picture, or one JPEG image per frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/image_descriptor.h"

namespace zet::avi {

enum class AviCodec { Uncompressed, Rle8, MotionJpeg };

// What the stream header and the stream format say about the frames.
struct AviVideoFormat {
  std::uint32_t handler = 0;
  std::uint32_t compression = 0;  // of the bitmap header: 0, 1 (RLE8) or a four-character code
  std::uint16_t bits = 0;         // stored depth
  std::uint32_t imageBytes = 0;   // of an uncompressed picture of that depth
  std::uint32_t chunkId = 0;      // "00db" or "00dc"
  bool hasColourTable = false;    // 8-bit pictures: the palette goes with the frames
};

class AviFrameEncoder {
 public:
  // False when the codec does not take frames of `frameBits` (RLE8 codes
  // 8-bit frames only) or the picture is too large for a frame chunk.
  bool setUp(AviCodec codec, std::uint32_t width, std::uint32_t height, std::uint32_t frameBits,
             std::int32_t jpegQuality);
  const AviVideoFormat& format() const { return format_; }

  // Appends the coded frame to `out`: `height` rows top-down, `pitch` bytes
  // apart; `palette` is 256 entries of red, green, blue for 8-bit frames.
  bool encode(const std::uint8_t* pixels, std::size_t pitch, const std::uint8_t* palette, still::ByteBuffer& out);

 private:
  void fillPicture(const std::uint8_t* pixels, std::size_t pitch, const std::uint8_t* palette);

  AviCodec codec_ = AviCodec::Uncompressed;
  std::uint32_t frameBits_ = 32;
  std::int32_t jpegQuality_ = 100;
  AviVideoFormat format_;
  still::ImageDescriptor picture_;
};

}  // namespace zet::avi
