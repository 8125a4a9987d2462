// The video half of the AVI reader: a frame's chunk to a picture, with the
// palette as of that frame.
#include <algorithm>

#include "zetutil/media/avi/avi_motion_jpeg.h"
#include "zetutil/media/avi/avi_reader.h"
#include "zetutil/media/still/bmp.h"
#include "zetutil/media/still/bmp_rle.h"

namespace zet::avi {

namespace {

// No frame of a picture within the readers' limits needs more; a bigger
// chunk is damaged.
constexpr std::uint32_t kLargestFrameChunk = 256u << 20;
// A palette change: first entry, entry count (0 for 256), flags, then the
// entries as red, green, blue, flags.
constexpr std::size_t kPaletteChangeHeaderBytes = 4;
constexpr std::size_t kLargestPaletteChange = kPaletteChangeHeaderBytes + 256 * 4;

}  // namespace

bool AviReader::decodeFrame(std::uint32_t frame) {
  if (codec_ == Codec::None || frame >= tables_.video.size()) return false;
  const bool decoded =
      codec_ == Codec::Rle8 || codec_ == Codec::Rle4 ? decodeRunLengthFrames(frame) : decodeWholeFrame(frame);
  if (!decoded) {
    pictureFrame_ = -1;
    return false;
  }
  if (picture_.bits() <= 8 && codec_ != Codec::MotionJpeg) {
    updatePalette(frame);
    picture_.colours = palette_;
    picture_.coloursInUse = 1u << picture_.bits();
  }
  const auto sameColour = [](const still::ColourEntry& a, const still::ColourEntry& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red;
  };
  paletteChanged_ =
      picture_.bits() <= 8 && (!delivered_ || !std::equal(picture_.colours.begin(), picture_.colours.end(),
                                                          previousColours_.begin(), sameColour));
  previousColours_ = picture_.colours;
  delivered_ = true;
  return true;
}

bool AviReader::readChunk(const AviChunk& chunk, std::vector<std::uint8_t>& buffer, std::size_t at) {
  if (chunk.size > kLargestFrameChunk) return false;
  buffer.resize(at + chunk.size);
  return file_.read(chunk.offset, buffer.data() + at, chunk.size);
}

// A frame before any stored picture (every chunk up to it empty) is black.
bool AviReader::blackPicture() {
  // The depth the frames decode to: bit fields and 32 bits give 24.
  const bool asStored = codec_ != Codec::MotionJpeg && video_.compression != 3 && video_.bits <= 24;
  const std::uint32_t bits = asStored ? video_.bits : 24;
  pictureFrame_ = -1;
  return still::createImage(picture_, video_.width, video_.height, bits) == 0;
}

// Uncompressed and Motion JPEG frames stand alone: an empty chunk shows the
// last frame with a picture.
bool AviReader::decodeWholeFrame(std::uint32_t frame) {
  std::int64_t source = frame;
  while (source >= 0 && tables_.video[static_cast<std::size_t>(source)].size == 0) --source;
  if (source < 0) return blackPicture();
  if (source == pictureFrame_) return true;
  const AviChunk& chunk = tables_.video[static_cast<std::size_t>(source)];
  if (codec_ == Codec::Bitmap) {
    if (!readChunk(chunk, bitmapFile_, bitmapPixelOffset_) || still::readBmp(bitmapFile_, picture_, nullptr) != 0) {
      return false;
    }
  } else if (!readChunk(chunk, chunk_, 0) || decodeMotionJpeg(chunk_, picture_, field_) != 0) {
    return false;
  }
  pictureFrame_ = source;
  return true;
}

// Run-length frames change the picture before them: decode on from the
// picture when it is at or after the last key frame, else from that key
// frame onto a cleared picture.
bool AviReader::decodeRunLengthFrames(std::uint32_t frame) {
  std::uint32_t key = frame;
  while (!isKeyFrame(key)) --key;
  std::uint32_t next = key;
  if (pictureFrame_ >= key && pictureFrame_ <= frame) {
    next = static_cast<std::uint32_t>(pictureFrame_) + 1;
  } else {
    std::fill(picture_.pixels.begin(), picture_.pixels.end(), std::uint8_t{0});
  }
  const still::RlePicture target{picture_.pixels.data(), picture_.pitch, picture_.width(), picture_.height()};
  for (; next <= frame; ++next) {
    const AviChunk& chunk = tables_.video[next];
    if (chunk.size == 0) continue;
    if (!readChunk(chunk, chunk_, 0)) return false;
    codec_ == Codec::Rle8 ? still::decodeRle8(chunk_, target) : still::decodeRle4(chunk_, target);
    pictureFrame_ = next;
  }
  pictureFrame_ = frame;
  return true;
}

void AviReader::updatePalette(std::uint32_t frame) {
  if (frame < paletteFrame_) {
    palette_ = initialPalette_;
    nextPaletteChange_ = 0;
  }
  const std::vector<AviPaletteChange>& changes = tables_.paletteChanges;
  while (nextPaletteChange_ < changes.size() && changes[nextPaletteChange_].frame <= frame) {
    applyPaletteChange(changes[nextPaletteChange_++]);
  }
  paletteFrame_ = frame;
}

void AviReader::applyPaletteChange(const AviPaletteChange& change) {
  std::array<std::uint8_t, kLargestPaletteChange> bytes{};
  const std::size_t size = std::min<std::size_t>(change.size, bytes.size());
  if (size < kPaletteChangeHeaderBytes || !file_.read(change.offset, bytes.data(), size)) return;
  const std::size_t first = bytes[0];
  const std::size_t count = std::min(
      {bytes[1] == 0 ? std::size_t{256} : bytes[1], (size - kPaletteChangeHeaderBytes) / 4, palette_.size() - first});
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes.data() + kPaletteChangeHeaderBytes + 4 * i;
    palette_[first + i] = {entry[2], entry[1], entry[0], 0};
  }
}

}  // namespace zet::avi
