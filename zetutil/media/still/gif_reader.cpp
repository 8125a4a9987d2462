/*
 * Reads the first image of a GIF file. parseFile walks the header, the global table and any
 * extensions up to the first image descriptor, and records the image's size, interlacing, colour
 * table and where its code stream starts. probeGif stops there. readGif goes on to create the
 * picture, copy the colour table and decode. decodeImage joins the data sub-blocks in a
 * CodeReader, expands LZW codes through prefix and suffix tables, and hands each index to a
 * PixelSink that places it in plain or interlaced row order. Decoding stops as soon as the picture
 * is full, so any codes after that are never read.
 */
#include <array>
#include <vector>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/gif.h"
#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// The 6-byte signature and version come first, then the 7-byte logical screen descriptor, whose
// flags byte is at offset 10.
constexpr std::size_t kScreenEnd = 13;  // signature, version and logical screen
constexpr std::uint8_t kExtensionMark = 0x21;
constexpr std::uint8_t kImageMark = 0x2C;
constexpr std::uint8_t kTrailerMark = 0x3B;
constexpr std::uint32_t kMaxCodes = 4096;
constexpr std::uint32_t kMaxCodeBits = 12;

struct GifImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool interlaced = false;
  std::size_t tableAt = 0;   // red, green, blue per entry
  std::uint32_t entries = 0;
  std::size_t dataAt = 0;    // the minimum code size, then the data sub-blocks

  // The picture's depth follows the table size: 2 entries give 1 bit, 4 to 16 give 4 bits, and 32
  // or more give 8 bits.
  std::uint32_t deliveredBits() const { return entries <= 2 ? 1 : entries <= 16 ? 4 : 8; }
};

// Offset past the sub-blocks starting at `at`, or 0 when they run past the
// file's end.
std::size_t skipSubBlocks(ByteView file, std::size_t at) {
  // A sub-block is a length byte followed by that many bytes, and a zero length ends the run.
  // Returning 0 works as the failure value because a successful skip always returns a larger
  // offset.
  while (file.holds(at, 1)) {
    const std::size_t length = file.u8(at);
    if (length == 0) return at + 1;
    at += 1 + length;
  }
  return 0;
}

// Finds the first image descriptor, passing over the extensions before it.
int parseFile(ByteView file, GifImage& image) {
  if (!file.holds(0, kScreenEnd) || file.u8(0) != 'G' || file.u8(1) != 'I' || file.u8(2) != 'F' ||
      file.u8(3) != '8' || (file.u8(4) != '7' && file.u8(4) != '9') || file.u8(5) != 'a') {
    return stillFail(kStillBadFile, "not a GIF file");
  }
  const std::uint8_t screenFlags = file.u8(10);
  std::size_t at = kScreenEnd;
  std::size_t globalTableAt = 0;
  std::uint32_t globalEntries = 0;
  if (screenFlags & 0x80u) {
    globalTableAt = at;
    // The table holds 2^(n+1) entries, so the field value 7 gives 2u << 7 = 256 entries of 3 bytes
    // each.
    globalEntries = 2u << (screenFlags & 7u);
    at += 3 * std::size_t{globalEntries};
  }
  for (;;) {
    if (!file.holds(at, 1)) return stillFail(kStillBadFile, "GIF file ends before its first image");
    const std::uint8_t mark = file.u8(at);
    if (mark == kImageMark) break;
    if (mark != kExtensionMark) {
      return stillFail(kStillBadFile, mark == kTrailerMark ? "GIF file without an image" : "unknown GIF block");
    }
    // Adding 2 skips the introducer and the label byte.
    at = skipSubBlocks(file, at + 2);
    if (at == 0) return stillFail(kStillBadFile, "GIF extension runs past the file's end");
  }
  if (!file.holds(at, 10)) return stillFail(kStillBadFile, "truncated GIF image descriptor");
  // The descriptor holds left and top at offsets 1 to 4, width at 5, height at 7 and flags at 9.
  if (const int size = checkPictureSize(file.le16(at + 5), file.le16(at + 7)); size != kStillOk) return size;
  image.width = file.le16(at + 5);
  image.height = file.le16(at + 7);
  const std::uint8_t imageFlags = file.u8(at + 9);
  image.interlaced = (imageFlags & 0x40u) != 0;
  at += 10;
  if (imageFlags & 0x80u) {
    image.tableAt = at;
    image.entries = 2u << (imageFlags & 7u);
    at += 3 * std::size_t{image.entries};
  } else {
    image.tableAt = globalTableAt;
    image.entries = globalEntries;
  }
  if (image.entries == 0) return stillFail(kStillBadFile, "GIF image without a colour table");
  // This byte is the minimum code size. Because it must lie inside the file, every table byte
  // before it does too, and readColourTable relies on that when it reads the table without checks.
  if (!file.holds(at, 1)) return stillFail(kStillBadFile, "truncated GIF colour table");
  image.dataAt = at;
  return kStillOk;
}

// The image's code stream: its data sub-blocks joined, read from the low
// bit of each byte up.
class CodeReader {
 public:
  // Copies every sub-block into one buffer up front, so next() never has to deal with block
  // boundaries. It fails if a block or the terminating zero length runs past the end of the file.
  int gather(ByteView file, std::size_t at) {
    while (file.holds(at, 1)) {
      const std::size_t length = file.u8(at++);
      if (length == 0) return kStillOk;
      if (!file.holds(at, length)) break;
      bytes_.insert(bytes_.end(), file.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    file.bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    }
    return stillFail(kStillBadFile, "GIF image data runs past the file's end");
  }

  // Fills the buffer a byte at a time, low bit first. Codes are at most 12 bits, so held_ never
  // exceeds 19 and the buffer never overflows. For example, bytes 0xAB and 0x0C read as a 9-bit
  // code give 0x0AB and leave 7 bits held.
  bool next(std::uint32_t bits, std::uint32_t& code) {
    while (held_ < bits) {
      if (at_ == bytes_.size()) return false;
      buffer_ |= std::uint32_t{bytes_[at_++]} << held_;
      held_ += 8;
    }
    code = buffer_ & ((1u << bits) - 1);
    buffer_ >>= bits;
    held_ -= bits;
    return true;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::uint32_t buffer_ = 0;
  std::uint32_t held_ = 0;
};

// Places decoded indices in the picture's rows, in the four passes of an
// interlaced image or top to bottom.
class PixelSink {
 public:
  PixelSink(ImageDescriptor& image, const GifImage& gif) : image_(image), gif_(gif) {}

  bool full() const { return y_ >= gif_.height; }

  int put(std::uint8_t index) {
    if (full()) return kStillOk;  // codes past the last pixel are ignored
    // Rejecting an index beyond the table keeps every pixel's colour inside the copied table.
    if (index >= gif_.entries) return stillFail(kStillBadFile, "GIF pixel past its colour table");
    setIndexAt(image_, x_, y_, index);
    if (++x_ == gif_.width) {
      x_ = 0;
      nextRow();
    }
    return kStillOk;
  }

 private:
  static constexpr std::array<std::uint32_t, 4> kPassStart{0, 4, 2, 1};
  static constexpr std::array<std::uint32_t, 4> kPassStep{8, 8, 4, 2};

  void nextRow() {
    if (!gif_.interlaced) {
      ++y_;
      return;
    }
    // The passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2, and a pass that runs off
    // the bottom moves on to the next start. For a height of 3, the rows filled are 0, then 2,
    // then 1, after which y_ stays at 3 and full() turns true.
    y_ += kPassStep[pass_];
    while (y_ >= gif_.height && pass_ + 1 < kPassStart.size()) y_ = kPassStart[++pass_];
  }

  ImageDescriptor& image_;
  const GifImage& gif_;
  std::uint32_t x_ = 0;
  std::uint32_t y_ = 0;
  std::size_t pass_ = 0;
};

// Variable-width LZW of 3 to 12-bit codes, read until the picture is full; every code is checked against
// the table built so far.
int decodeImage(ByteView file, const GifImage& gif, ImageDescriptor& image) {
  const std::uint32_t minimumBits = file.u8(gif.dataAt);
  // 1-bit pictures are coded with 2 bits as well; the format has no smaller size.
  if (minimumBits < 2 || minimumBits > 8) return stillFail(kStillBadFile, "GIF code size out of range");
  CodeReader codes;
  if (const int result = codes.gather(file, gif.dataAt + 1); result != kStillOk) return result;

  std::vector<std::uint16_t> prefix(kMaxCodes);
  std::vector<std::uint8_t> suffix(kMaxCodes);
  std::vector<std::uint8_t> first(kMaxCodes);
  std::vector<std::uint8_t> string(kMaxCodes);
  // Codes below clearCode stand for single indices. With 8-bit data, clear is 256, end is 257, the
  // first new entry is 258 and codes start at 9 bits.
  const std::uint32_t clearCode = 1u << minimumBits;
  const std::uint32_t endCode = clearCode + 1;
  for (std::uint32_t code = 0; code < clearCode; ++code) {
    suffix[code] = static_cast<std::uint8_t>(code);
    first[code] = static_cast<std::uint8_t>(code);
  }
  std::uint32_t bits = minimumBits + 1;
  std::uint32_t nextCode = endCode + 1;
  std::uint32_t previous = kMaxCodes;  // none since the last clear code
  PixelSink sink(image, gif);
  std::uint32_t code = 0;
  while (!sink.full()) {
    if (!codes.next(bits, code)) return stillFail(kStillBadFile, "GIF image data ends before the picture");
    if (code == clearCode) {
      bits = minimumBits + 1;
      nextCode = endCode + 1;
      previous = kMaxCodes;
      continue;
    }
    if (code == endCode) return stillFail(kStillBadFile, "GIF image data ends before the picture");
    // After a clear code only single-index codes are valid. After that, a code may be at most
    // nextCode, the entry about to be defined, unless the table is already full.
    if (previous == kMaxCodes) {
      if (code > clearCode) return stillFail(kStillBadFile, "GIF code not in its table");
    } else if (code > nextCode || (code == nextCode && nextCode == kMaxCodes)) {
      return stillFail(kStillBadFile, "GIF code not in its table");
    }
    // The entry is added before this code is expanded, so a code equal to the one being defined
    // finds its entry. Once 4096 entries exist, no more are added and codes stay at 12 bits until
    // the next clear.
    if (previous != kMaxCodes && nextCode < kMaxCodes) {
      // The new entry is the previous string and the first byte of this one,
      // which for the code being defined is the previous string's first.
      const std::uint8_t head = code == nextCode ? first[previous] : first[code];
      prefix[nextCode] = static_cast<std::uint16_t>(previous);
      suffix[nextCode] = head;
      first[nextCode] = first[previous];
      // The width grows when nextCode reaches 2^bits; for example, at 512 a reader using 9 bits
      // moves to 10.
      if (++nextCode == 1u << bits && bits < kMaxCodeBits) ++bits;
    }
    std::size_t length = 0;
    std::uint32_t at = code;
    // Walking the prefixes collects the string from its last byte back to a single-index root, and
    // the loop below emits it in reverse so the bytes come out in order.
    for (; at > endCode; at = prefix[at]) string[length++] = suffix[at];
    string[length++] = static_cast<std::uint8_t>(at);
    while (length > 0) {
      if (const int result = sink.put(string[--length]); result != kStillOk) return result;
    }
    previous = code;
  }
  return kStillOk;
}

void readColourTable(ByteView file, const GifImage& gif, ImageDescriptor& image) {
  for (std::uint32_t i = 0; i < gif.entries && i < 256; ++i) {
    const std::size_t at = gif.tableAt + 3 * std::size_t{i};
    // Each colour is stored as blue, green, red and then 0.
    image.colours[i] = {file.u8(at + 2), file.u8(at + 1), file.u8(at), 0};
  }
  image.coloursInUse = gif.entries;
}

}  // namespace

int probeGif(std::span<const std::uint8_t> file, StillProbe& probe) {
  GifImage gif;
  if (const int result = parseFile(ByteView{file}, gif); result != kStillOk) return result;
  probe = {gif.width, gif.height, gif.deliveredBits(), false};
  return kStillOk;
}

int readGif(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor*) {
  const ByteView view{file};
  GifImage gif;
  if (const int result = parseFile(view, gif); result != kStillOk) return result;
  if (const int result = createImage(image, gif.width, gif.height, gif.deliveredBits()); result != kStillOk) {
    return result;
  }
  readColourTable(view, gif, image);
  return decodeImage(view, gif, image);
}

}  // namespace zet::still
