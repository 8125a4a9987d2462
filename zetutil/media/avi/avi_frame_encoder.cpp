/*
 * Converts the frames a writer is given into the stored form of one video stream. setUp checks the
 * frame depth against the codec, picks the stored depth, creates the working picture and fills the
 * format record the writer stores. Each encode call first copies the frame into that picture and
 * then appends it as bitmap rows, RLE8 codes or one JPEG image, so encode works on the picture and
 * depth the last successful setUp left.
 */
#include "zetutil/media/avi/avi_frame_encoder.h"

#include <cstring>

#include "zetutil/media/avi/avi_format.h"
#include "zetutil/media/avi/avi_writer_limits.h"
#include "zetutil/media/still/bmp.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/still_status.h"

namespace zet::avi {

namespace {

// Value of the bitmap header's compression field that marks RLE8 coding.
constexpr std::uint32_t kRle8Compression = 1;

}  // namespace

bool AviFrameEncoder::setUp(AviCodec codec, std::uint32_t width, std::uint32_t height, std::uint32_t frameBits,
                            std::int32_t jpegQuality) {
  // Only 8-bit index frames and 32-bit pixel frames are taken; failing either check returns before
  // any setting is stored.
  if (frameBits != 8 && frameBits != 32) return false;
  if (codec == AviCodec::Rle8 && frameBits != 8) return false;
  codec_ = codec;
  frameBits_ = frameBits;
  jpegQuality_ = jpegQuality;
  // JPEG codes colour pictures; the others store 8-bit frames as indices.
  const std::uint32_t bits = frameBits == 8 && codec != AviCodec::MotionJpeg ? 8 : 24;
  if (still::createImage(picture_, width, height, bits) != still::kStillOk) return false;
  // Computed in 64 bits so the product cannot wrap: 640 pixels at 24 bits give 1920-byte rows,
  // times 480 rows is 921600 bytes.
  const std::uint64_t imageBytes = std::uint64_t{still::paddedRowBytes(width, bits)} * height;
  if (imageBytes > kLargestChunkBytes) return false;

  // Cleared first so a second setUp keeps no compression value from an earlier codec.
  format_ = {};
  format_.bits = static_cast<std::uint16_t>(bits);
  format_.imageBytes = static_cast<std::uint32_t>(imageBytes);
  // Motion JPEG of 8-bit frames is stored at 24 bits, so it carries no colour table.
  format_.hasColourTable = bits == 8;
  switch (codec) {
    case AviCodec::Uncompressed:
      format_.handler = fourCc("DIB ");
      format_.chunkId = fourCc("00db");
      break;
    case AviCodec::Rle8:
      format_.handler = fourCc("mrle");
      format_.compression = kRle8Compression;
      format_.chunkId = fourCc("00dc");
      break;
    case AviCodec::MotionJpeg:
      format_.handler = fourCc("MJPG");
      format_.compression = fourCc("MJPG");
      format_.chunkId = fourCc("00dc");
      break;
  }
  return true;
}

void AviFrameEncoder::fillPicture(const std::uint8_t* pixels, std::size_t pitch, const std::uint8_t* palette) {
  const std::uint32_t width = picture_.width();
  for (std::uint32_t y = 0; y < picture_.height(); ++y) {
    const std::uint8_t* from = pixels + y * pitch;
    std::uint8_t* to = picture_.row(y);
    if (picture_.bits() == 8) {
      std::memcpy(to, from, width);
    } else if (frameBits_ == 8) {
      for (std::uint32_t x = 0; x < width; ++x, to += 3) {
        const std::uint8_t* rgb = palette + 3 * std::size_t{from[x]};
        to[0] = rgb[2];
        to[1] = rgb[1];
        to[2] = rgb[0];
      }
    } else {
      // The first three bytes of each four are copied in their order and the fourth is dropped.
      for (std::uint32_t x = 0; x < width; ++x, to += 3, from += 4) std::memcpy(to, from, 3);
    }
  }
}

bool AviFrameEncoder::encode(const std::uint8_t* pixels, std::size_t pitch, const std::uint8_t* palette,
                             still::ByteBuffer& out) {
  // The palette is read only when indices are expanded to colour; 8-bit stored pictures never
  // touch it.
  if (!pixels || (frameBits_ == 8 && picture_.bits() == 24 && !palette)) return false;
  fillPicture(pixels, pitch, palette);
  switch (codec_) {
    case AviCodec::Uncompressed:
      // The flag picks plain rows here and RLE8 codes below, from the same picture.
      still::appendBmpPixelData(picture_, false, out);
      return true;
    case AviCodec::Rle8:
      still::appendBmpPixelData(picture_, true, out);
      return true;
    case AviCodec::MotionJpeg:
      return still::encodeJpeg(picture_, jpegQuality_, out) == still::kStillOk;
  }
  // Reached only for a value outside the three codecs.
  return false;
}

}  // namespace zet::avi
