/*
 * Decodes a TGA file held in memory into a picture and, when the pixels carry alpha, an optional
 * alpha picture. parseHeader checks the 18-byte header and works out where the colour map and the
 * pixels begin. readTga then creates the picture at its delivered depth and fills the colour table
 * of 8-bit pictures. It hands every pixel, in file order, to a PixelSink, which moves the pixel to
 * its place according to the origin bits. readPixels walks stored or run-length data and stops
 * with a reason as soon as the data runs short.
 */
#include <algorithm>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tga.h"

namespace zet::still {

namespace {

constexpr std::size_t kHeaderBytes = 18;
// Descriptor bits: 0x10 set means the file's columns run right to left, 0x20 set means its rows
// run top to bottom; with neither set, the first stored row is the picture's bottom row.
constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopToBottom = 0x20;

struct TgaHeader {
  std::uint32_t type = 0;  // without the run-length bit 8
  bool runLength = false;
  std::uint32_t mapFirst = 0;
  std::uint32_t mapLength = 0;
  std::uint32_t mapEntryBits = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 0;
  std::uint8_t descriptor = 0;
  std::size_t mapStart = 0;
  std::size_t pixelStart = 0;

  // Bytes per stored pixel, rounded up: 15 and 16 bits take 2, 24 bits take 3 and 32 bits take 4.
  std::size_t pixelBytes() const { return (depth + 7) / 8; }
  // Alpha is taken only from 32-bit pixels whose descriptor declares 8 attribute bits in its low
  // four bits.
  bool hasAlpha() const { return depth == 32 && (descriptor & 15) == 8; }
  // Types 1 and 3 always give 8-bit pictures; type 2 gives 16 bits for 15 and 16-bit files and 24
  // bits for 24 and 32-bit files.
  std::uint32_t deliveredBits() const {
    if (type != 2) return 8;
    return depth <= 16 ? 16 : 24;
  }
};

bool isMapEntryBits(std::uint32_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

int parseHeader(ByteView file, TgaHeader& header) {
  if (!file.holds(0, kHeaderBytes)) return stillFail(kStillBadFile, "truncated TGA header");
  const std::uint32_t idLength = file.u8(0);
  const std::uint32_t mapType = file.u8(1);
  const std::uint32_t type = file.u8(2);
  // Once the check below passes, the type without bit 8 is 1, 2 or 3, so masking with 7 keeps that
  // value; for example, 10 gives type 2 with runLength set.
  header.type = type & 7u;
  header.runLength = (type & 8u) != 0;
  header.mapFirst = file.le16(3);
  header.mapLength = file.le16(5);
  header.mapEntryBits = file.u8(7);
  header.width = file.le16(12);
  header.height = file.le16(14);
  header.depth = file.u8(16);
  header.descriptor = file.u8(17);

  if ((type & ~8u) < 1 || (type & ~8u) > 3 || mapType > 1) return stillFail(kStillBadFile, "not a TGA file");
  if (mapType == 1 && !isMapEntryBits(header.mapEntryBits)) return stillFail(kStillBadFile, "bad TGA colour map");
  const bool depthFits = header.type == 2 ? (header.depth == 15 || header.depth == 16 || header.depth == 24 ||
                                             header.depth == 32)
                                          : header.depth == 8;
  // A colour-mapped picture (type 1) must come with a map; a map given with types 2 or 3 is only
  // skipped over.
  if (!depthFits || (header.type == 1 && mapType != 1)) return stillFail(kStillUnsupported, "unsupported TGA depth");
  if (const int size = checkPictureSize(header.width, header.height); size != kStillOk) return size;

  // The identification field of idLength bytes lies between the header and the map; the single
  // holds check below covers the whole map, so every entry mapEntry reads lies inside the file.
  header.mapStart = kHeaderBytes + idLength;
  const std::size_t mapBytes = mapType == 1 ? std::size_t{header.mapLength} * ((header.mapEntryBits + 7) / 8) : 0;
  header.pixelStart = header.mapStart + mapBytes;
  if (!file.holds(0, header.pixelStart)) return stillFail(kStillBadFile, "truncated TGA colour map");
  return kStillOk;
}

// Entries of 24 or 32 bits give their first three bytes in file order. A 15 or 16-bit entry is a
// little-endian word split into three 5-bit fields from the low end, each widened to 8 bits by
// repeating its top bits, so 31 becomes 255 and 16 becomes 132.
ColourEntry mapEntry(ByteView file, std::size_t at, std::uint32_t bits) {
  if (bits >= 24) return {file.u8(at), file.u8(at + 1), file.u8(at + 2), 0};
  const std::uint32_t value = file.le16(at);
  auto widen = [](std::uint32_t c) { return static_cast<std::uint8_t>((c & 31u) << 3 | (c & 31u) >> 2); };
  return {widen(value), widen(value >> 5), widen(value >> 10), 0};
}

void readColourTable(ByteView file, const TgaHeader& header, ImageDescriptor& image) {
  // Greyscale pictures get an identity ramp: entry i is grey level i.
  if (header.type == 3) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      const auto level = static_cast<std::uint8_t>(i);
      image.colours[i] = {level, level, level, 0};
    }
    image.coloursInUse = 256;
    return;
  }
  // Map entry k stands for pixel value first + k; only 8-bit values occur.
  const std::size_t entryBytes = (header.mapEntryBits + 7) / 8;
  // Example: first 250 and length 20 give end 256, so entries 250 to 255 are filled, the rest of
  // the map is ignored and coloursInUse becomes 256; a map starting at 256 or beyond fills nothing
  // and leaves 0.
  const std::uint32_t end = std::min(header.mapFirst + header.mapLength, 256u);
  for (std::uint32_t value = header.mapFirst; value < end; ++value) {
    image.colours[value] = mapEntry(file, header.mapStart + (value - header.mapFirst) * entryBytes, header.mapEntryBits);
  }
  image.coloursInUse = header.mapFirst < end ? end : 0;
}

// Places the k-th pixel of the file's order at its spot in the pictures.
class PixelSink {
 public:
  PixelSink(const TgaHeader& header, ImageDescriptor& image, ImageDescriptor* alpha)
      : header_(header), image_(image), alpha_(alpha) {}

  // Example: width 4, height 3, bottom-up; k 5 is file row 1, column 1, so it lands at x 1, y 1;
  // with 0x10 set, x becomes 2.
  void store(std::size_t k, const std::uint8_t* p) {
    const auto fileRow = static_cast<std::uint32_t>(k / header_.width);
    const auto fileColumn = static_cast<std::uint32_t>(k % header_.width);
    const std::uint32_t x = header_.descriptor & kRightToLeft ? header_.width - 1 - fileColumn : fileColumn;
    const std::uint32_t y = header_.descriptor & kTopToBottom ? fileRow : header_.height - 1 - fileRow;
    std::uint8_t* row = image_.row(y);
    switch (header_.deliveredBits()) {
      case 8: row[x] = p[0]; break;
      case 16:
        row[2 * x] = p[0];
        // The top bit of a 16-bit pixel is its attribute bit and is cleared, keeping only the 15
        // colour bits.
        row[2 * x + 1] = static_cast<std::uint8_t>(p[1] & 0x7Fu);
        break;
      default:
        std::copy_n(p, 3, row + 3 * x);
        // The fourth byte of a 32-bit pixel is alpha; readTga passes a null alpha when the file
        // has none.
        if (alpha_ != nullptr && header_.hasAlpha()) alpha_->row(y)[x] = p[3];
    }
  }

 private:
  // These are held by reference, so the sink must not outlive the header and the pictures it was
  // built from.
  const TgaHeader& header_;
  ImageDescriptor& image_;
  ImageDescriptor* alpha_;
};

int readPixels(ByteView file, const TgaHeader& header, PixelSink& sink) {
  const std::size_t count = std::size_t{header.width} * header.height;
  const std::size_t bytes = header.pixelBytes();
  std::size_t at = header.pixelStart;
  if (!header.runLength) {
    // Stored pixels are checked as one block before any pixel is written.
    if (!file.holds(at, count * bytes)) return stillFail(kStillBadFile, "truncated TGA pixel data");
    for (std::size_t k = 0; k < count; ++k) sink.store(k, file.bytes.data() + at + k * bytes);
    return kStillOk;
  }
  // Packets may run on from one row into the next.
  std::size_t k = 0;
  while (k < count) {
    if (!file.holds(at, 1)) return stillFail(kStillBadFile, "truncated TGA pixel data");
    const std::uint8_t packet = file.u8(at++);
    // The low seven bits hold the length minus one (1 to 128 pixels), cut to the pixels still
    // missing. Example: 0x83 is a run of 4 pixels copied from one stored pixel; 0x02 is 3 raw
    // pixels read one after another.
    const std::size_t length = std::min<std::size_t>((packet & 0x7Fu) + 1u, count - k);
    const bool run = (packet & 0x80u) != 0;
    if (!file.holds(at, run ? bytes : length * bytes)) return stillFail(kStillBadFile, "truncated TGA pixel data");
    for (std::size_t i = 0; i < length; ++i) sink.store(k + i, file.bytes.data() + at + (run ? 0 : i * bytes));
    at += run ? bytes : length * bytes;
    k += length;
  }
  return kStillOk;
}

}  // namespace

// Only the header is checked here; the pixel data is not looked at.
int probeTga(std::span<const std::uint8_t> file, StillProbe& probe) {
  TgaHeader header;
  if (const int result = parseHeader(ByteView{file}, header); result != kStillOk) return result;
  probe = {header.width, header.height, header.deliveredBits(), header.hasAlpha()};
  return kStillOk;
}

int readTga(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha) {
  const ByteView view{file};
  TgaHeader header;
  if (const int result = parseHeader(view, header); result != kStillOk) return result;
  if (const int result = createImage(image, header.width, header.height, header.deliveredBits());
      result != kStillOk) {
    return result;
  }
  if (!header.hasAlpha()) {
    // When the file carries no alpha, the caller's alpha picture is left untouched.
    alpha = nullptr;
  } else if (alpha != nullptr) {
    if (const int result = createAlphaImage(*alpha, header.width, header.height); result != kStillOk) return result;
  }
  // The table is filled only after createImage, because it writes into the picture that call
  // makes.
  if (header.deliveredBits() == 8) readColourTable(view, header, image);
  PixelSink sink(header, image, alpha);
  return readPixels(view, header, sink);
}

}  // namespace zet::still
