// The raw frame dump reader: header, record walk, frames and palettes.
#include "zetutil/media/input/raw_frames.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

namespace zet {
namespace {

constexpr std::uint64_t kHeaderBytes = 20;
constexpr std::uint64_t kTagBytes = 4;
constexpr std::uint64_t kPaletteBytes = 768;
constexpr std::uint32_t kPaletteTag = 0;
constexpr std::uint32_t kFrameTag = 1;

std::uint32_t le32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

}  // namespace

RawFrameRate rawFrameRate(std::int32_t field) {
  // 64-bit, so that minus the most negative field is a number too.
  const std::int64_t numerator = field > 0 ? 100000 : 1000;
  const std::int64_t denominator = field > 0 ? std::int64_t{field} : -std::int64_t{field};
  if (denominator == 0) return {};
  const std::int64_t divisor = std::gcd(numerator, denominator);
  return {static_cast<std::int32_t>(numerator / divisor), static_cast<std::int32_t>(denominator / divisor)};
}

std::unique_ptr<RawFrameReader> RawFrameReader::open(const char* name) {
  std::unique_ptr<RawFrameReader> reader(new RawFrameReader);
  platform::FileOpenOptions options;
  options.sequentialHint = true;
  reader->file_ = platform::openFile(name, options);
  if (reader->file_ == platform::kInvalidFile) return nullptr;
  const std::optional<std::uint64_t> size = platform::fileSize(reader->file_);
  std::uint8_t header[kHeaderBytes];
  if (!size || !reader->readAt(0, header, sizeof header) || std::memcmp(header, "RAWB", 4) != 0) return nullptr;
  reader->fileSize_ = *size;
  reader->width_ = le32(header + 8);
  reader->height_ = le32(header + 12);
  if (reader->width_ < 1 || reader->width_ > kRawFramesLargestSide || reader->height_ < 1 ||
      reader->height_ > kRawFramesLargestSide) {
    return nullptr;
  }
  reader->rate_ = rawFrameRate(static_cast<std::int32_t>(le32(header + 16)));
  // The header's count is believed only as far as the records bear it out:
  // a dump cut short (a recorder that stopped) still plays what it holds,
  // and no later read runs past the frames counted here.
  reader->frames_ = reader->countFrameRecords(le32(header + 4));
  if (reader->frames_ == 0) return nullptr;
  reader->rewind();
  return reader;
}

RawFrameReader::~RawFrameReader() {
  if (file_ != platform::kInvalidFile) platform::closeFile(file_);
}

bool RawFrameReader::readAt(std::uint64_t offset, void* destination, std::size_t count) {
  return platform::seekFile(file_, offset) &&
         platform::readFile(file_, destination, count) == static_cast<std::int64_t>(count);
}

std::uint32_t RawFrameReader::countFrameRecords(std::uint32_t mostFrames) {
  std::uint32_t count = 0;
  std::uint64_t offset = kHeaderBytes;
  while (count < mostFrames && fileSize_ - offset >= kTagBytes) {
    if (offset < tagWindowStart_ || offset + kTagBytes > tagWindowStart_ + tagWindowLength_) {
      // Frames larger than the window leave one tag in it: read just that.
      const std::uint64_t wanted = frameBytes() + kTagBytes < tagWindow_.size() ? tagWindow_.size() : kTagBytes;
      tagWindowStart_ = offset;
      tagWindowLength_ = static_cast<std::size_t>(std::min(wanted, fileSize_ - offset));
      if (!readAt(offset, tagWindow_.data(), tagWindowLength_)) break;
    }
    const std::uint32_t tag = le32(tagWindow_.data() + (offset - tagWindowStart_));
    const std::uint64_t body = tag == kPaletteTag ? kPaletteBytes : tag == kFrameTag ? frameBytes() : 0;
    if (body == 0 || fileSize_ - offset - kTagBytes < body) break;
    offset += kTagBytes + body;
    if (tag == kFrameTag) ++count;
  }
  return count;
}

void RawFrameReader::resetPalette() {
  for (std::size_t entry = 0; entry < 256; ++entry) {
    std::memset(palette_.data() + entry * 3, static_cast<int>(entry), 3);
  }
}

void RawFrameReader::rewind() {
  resetPalette();
  paletteChanged_ = false;
  nextRecord_ = kHeaderBytes;
  framesRead_ = 0;
}

bool RawFrameReader::readNextFrame(std::span<std::uint8_t> destination) {
  const std::size_t stride = rowStride();
  if (framesRead_ >= frames_ || destination.size() / stride < height_) return false;
  paletteChanged_ = false;
  // The walk at open found every record up to the last counted frame whole;
  // reads can still fail when the file shrinks meanwhile.
  for (;;) {
    std::uint8_t tag[kTagBytes];
    if (!readAt(nextRecord_, tag, sizeof tag)) return false;
    if (le32(tag) == kPaletteTag) {
      if (!readAt(nextRecord_ + kTagBytes, palette_.data(), palette_.size())) return false;
      paletteChanged_ = true;
      nextRecord_ += kTagBytes + kPaletteBytes;
      continue;
    }
    if (le32(tag) != kFrameTag || !readAt(nextRecord_ + kTagBytes, destination.data(), frameBytes())) return false;
    nextRecord_ += kTagBytes + frameBytes();
    ++framesRead_;
    break;
  }
  // The file's rows lie back to back; they move to their padded places from
  // the last row up, so no row is overwritten before it has moved.
  if (stride != width_) {
    for (std::size_t row = height_; row-- > 0;) {
      std::uint8_t* target = destination.data() + row * stride;
      std::memmove(target, destination.data() + row * width_, width_);
      std::memset(target + width_, 0, stride - width_);
    }
  }
  return true;
}

}  // namespace zet
