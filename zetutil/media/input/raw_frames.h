// The raw frame dump ("RAWB"): a 20-byte header, then records to the end of
// the file. All fields are 32-bit little-endian:
//
//   0  "RAWB"   4  frame count   8  width   12  height
//   16 rate: above 0 the frame period in 10 us units (100000 / value frames
//      a second); 0 or below minus the period in milliseconds (1000 / -value)
//   20 records: tag 0 + 768 palette bytes (R, G, B; applies from the next
//      frame on), tag 1 + width x height palette indices (one frame, rows of
//      `width` bytes); any other tag, or a record cut short by the end of the
//      file, ends the frames.
//
// `RawFrameReader::open` checks the header (width and height 1..16384) and
// walks the records once, so `frames()` is what the file really holds: the
// header's count, lowered to the number of whole frame records. A file
// without one frame record does not open. The reader reads one record at a
// time from the file (never the whole file) and owns no memory beyond
// itself, so a fault inside a call leaks nothing that outlives the object.
//
// Usage: open, then `readNextFrame` into a buffer of `rowStride() *
// height()` bytes (rows are `width` rounded up to 4 bytes apart, the padding
// zeroed, rows in the file's order) until it returns false; `palette()` is
// the palette that applies to the frame just read; `rewind()` goes back to
// the first record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/file.h"

namespace zet {

inline constexpr std::uint32_t kRawFramesLargestSide = 16384;

struct RawFrameRate {
  std::int32_t numerator = 15;  // frames per second, reduced
  std::int32_t denominator = 1;
};

// The rate a header field stands for; a field that gives a zero part (0)
// gives 15/1.
RawFrameRate rawFrameRate(std::int32_t field);

class RawFrameReader {
 public:
  // Null when the file does not open, is no raw frame dump, has a size out
  // of range or holds no frame record.
  static std::unique_ptr<RawFrameReader> open(const char* name);
  ~RawFrameReader();
  RawFrameReader(const RawFrameReader&) = delete;
  RawFrameReader& operator=(const RawFrameReader&) = delete;

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t frames() const { return frames_; }
  RawFrameRate rate() const { return rate_; }
  std::size_t rowStride() const { return (std::size_t{width_} + 3) & ~std::size_t{3}; }
  // The bytes one frame takes in the file (its indices, without the tag).
  std::uint64_t frameBytes() const { return std::uint64_t{width_} * height_; }

  // False at the end of the frames, on a read error, or when `destination`
  // is smaller than rowStride() * height().
  bool readNextFrame(std::span<std::uint8_t> destination);
  // 256 x (R, G, B); a grey ramp until the file's first palette record.
  const std::uint8_t* palette() const { return palette_.data(); }
  // Whether a palette record came before the frame last read.
  bool paletteChanged() const { return paletteChanged_; }
  // Back to the first record and the grey ramp.
  void rewind();

 private:
  RawFrameReader() = default;
  bool readAt(std::uint64_t offset, void* destination, std::size_t count);
  std::uint32_t countFrameRecords(std::uint32_t mostFrames);
  void resetPalette();

  platform::FileHandle file_ = platform::kInvalidFile;
  std::uint64_t fileSize_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t frames_ = 0;
  RawFrameRate rate_;
  std::uint64_t nextRecord_ = 0;
  std::uint32_t framesRead_ = 0;
  bool paletteChanged_ = false;
  std::array<std::uint8_t, 768> palette_{};
  // Record tags read while counting frames at open: one read serves every
  // tag it covers, so files of many small frames cost few reads.
  std::array<std::uint8_t, 65536> tagWindow_{};
  std::uint64_t tagWindowStart_ = 0;
  std::size_t tagWindowLength_ = 0;
};

}  // namespace zet
