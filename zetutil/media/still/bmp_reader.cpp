/*
 * Reads BMP files held in memory into an ImageDescriptor. parseHeader checks the 14-byte file
 * header and the information header, validates depth, compression and picture size, and fills a
 * BmpHeader with the bit masks, the colour-table start and the pixel offset. probeBmp stops there,
 * while readBmp creates the image, copies the colour table for depths up to 8, and then either
 * hands the codes to the RLE decoders or copies or unpacks each stored row. Depths above 8 come
 * out as 24 bits, except 16-bit pictures without bit fields, which keep their 16 bits.
 */
#include <algorithm>
#include <bit>

#include "zetutil/media/still/bmp.h"
#include "zetutil/media/still/bmp_rle.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::size_t kFileHeaderBytes = 14;

// Everything parseHeader learns from the headers, with all offsets counted from the start of the
// file.
struct BmpHeader {
  std::uint32_t headerBytes = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top-down
  std::uint32_t bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t coloursUsed = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  // tableStart ends up past the three masks that follow a 40-byte header. tableEntryBytes is 3 for
  // the 12-byte core header, whose table entries have no fourth byte.
  std::size_t tableStart = 0;
  std::size_t tableEntryBytes = 4;
  std::size_t pixelOffset = 0;

  // The 12-byte core's unsigned 16-bit height is never negative, so only the longer headers can
  // give top-down rows.
  std::uint32_t rows() const { return static_cast<std::uint32_t>(height < 0 ? -height : height); }
  bool usesMasks() const { return compression == kBitFields; }
  // The depth of the delivered image: 1, 4 and 8 keep their indices, and 16 without bit fields
  // stays 16. 16 with bit fields, 24 and 32 all become 24.
  std::uint32_t deliveredBits() const {
    if (bits <= 8) return bits;
    return bits == 16 && !usesMasks() ? 16 : 24;
  }
};

bool isHeaderSize(std::uint32_t bytes) {
  return bytes == 12 || bytes == 40 || bytes == 52 || bytes == 56 || bytes == 108 || bytes == 124;
}

int parseHeader(ByteView file, BmpHeader& header) {
  // Eighteen bytes are needed before anything is read: the pixel offset sits at 10 and the header
  // size at 14.
  if (!file.holds(0, kFileHeaderBytes + 4) || file.u8(0) != 'B' || file.u8(1) != 'M') {
    return stillFail(kStillBadFile, "not a BMP file");
  }
  header.pixelOffset = file.le32(10);
  header.headerBytes = file.le32(14);
  if (!isHeaderSize(header.headerBytes)) return stillFail(kStillUnsupported, "unknown BMP header size");
  // From here on, every fixed field of the declared header size lies in the file, so the unchecked
  // le16 and le32 reads below stay inside it.
  if (!file.holds(kFileHeaderBytes, header.headerBytes)) return stillFail(kStillBadFile, "truncated BMP header");
  if (header.headerBytes == 12) {
    header.width = file.le16(18);
    header.height = file.le16(20);
    header.bits = file.le16(24);
    header.tableEntryBytes = 3;
  } else {
    // The casts through int32 make a stored height such as 0xFFFFFF9C read as −100, which is a
    // top-down picture of 100 rows.
    header.width = static_cast<std::int32_t>(file.le32(18));
    header.height = static_cast<std::int32_t>(file.le32(22));
    header.bits = file.le16(28);
    header.compression = file.le32(30);
    header.xPelsPerMeter = static_cast<std::int32_t>(file.le32(38));
    header.yPelsPerMeter = static_cast<std::int32_t>(file.le32(42));
    header.coloursUsed = file.le32(46);
  }
  header.tableStart = kFileHeaderBytes + header.headerBytes;

  const std::uint32_t bits = header.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return stillFail(kStillUnsupported, "unsupported BMP depth");
  }
  const std::uint32_t c = header.compression;
  // Each compression is accepted only with its own depth: RLE8 with 8 bits, RLE4 with 4, and bit
  // fields with 16 or 32. Uncompressed data goes with any depth.
  if (!(c == kRgb || (c == kRle8 && bits == 8) || (c == kRle4 && bits == 4) ||
        (c == kBitFields && (bits == 16 || bits == 32)))) {
    return stillFail(kStillUnsupported, "unsupported BMP compression");
  }
  // The run-length decoders fill rows bottom-up, so a negative height with RLE is refused.
  if ((c == kRle8 || c == kRle4) && header.height < 0) return stillFail(kStillBadFile, "top-down run-length BMP");
  // checkPictureSize gets the absolute row count, so the same limits apply to both row orders.
  if (const int size = checkPictureSize(header.width, header.rows()); size != kStillOk) return size;

  if (header.usesMasks()) {
    // A 40-byte header has the masks after it; the longer ones hold them.
    const std::size_t masksAt = kFileHeaderBytes + 40;
    // Moving tableStart past the 12 mask bytes stops the pixel-offset check below from accepting
    // pixels that overlap the masks.
    if (header.headerBytes == 40) header.tableStart += 12;
    if (!file.holds(masksAt, 12)) return stillFail(kStillBadFile, "truncated BMP bit fields");
    for (int i = 0; i < 3; ++i) header.masks[i] = file.le32(masksAt + 4 * static_cast<std::size_t>(i));
  } else if (bits == 16) {
    header.masks[0] = 0x7C00;
    header.masks[1] = 0x03E0;
    header.masks[2] = 0x001F;
  } else if (bits == 32) {
    header.masks[0] = 0xFF0000;
    header.masks[1] = 0x00FF00;
    header.masks[2] = 0x0000FF;
  }
  // Keeping pixelOffset at or after tableStart stops pixelOffset − tableStart in readColourTable
  // from wrapping. The offset may equal the file size, and the later holds checks then reject the
  // missing pixel data.
  if (header.pixelOffset < header.tableStart || header.pixelOffset > file.size()) {
    return stillFail(kStillBadFile, "BMP pixel offset outside the file");
  }
  return kStillOk;
}

void readColourTable(ByteView file, const BmpHeader& header, ImageDescriptor& image) {
  // The count is the smaller of the colours the header names (all 2^bits when it says 0) and the
  // entries that fit between tableStart and pixelOffset. For example, 8 bits, coloursUsed 0,
  // tableStart 54 and pixelOffset 118 give min(256, 64 / 4) = 16.
  const std::uint32_t fullTable = 1u << header.bits;
  std::size_t count = header.coloursUsed == 0 ? fullTable : std::min(header.coloursUsed, fullTable);
  count = std::min(count, (header.pixelOffset - header.tableStart) / header.tableEntryBytes);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = header.tableStart + i * header.tableEntryBytes;
    // Each entry's first three bytes go into the first three fields in file order. The fourth
    // byte, absent from 3-byte entries, is never read.
    image.colours[i] = {file.u8(at), file.u8(at + 1), file.u8(at + 2), 0};
  }
  image.coloursInUse = static_cast<std::uint32_t>(count);
}

// One channel of a bit-field pixel widened to 8 bits with rounding.
struct Channel {
  std::uint32_t mask = 0;
  std::uint32_t shift = 0;
  std::uint64_t largest = 0;

  // shift is the position of the mask's lowest set bit and largest is the field's top value, so
  // mask 0x7C00 gives shift 10 and largest 31. A zero mask gives a channel that always reads 0.
  explicit Channel(std::uint32_t fieldMask)
      : mask(fieldMask), shift(fieldMask ? static_cast<std::uint32_t>(std::countr_zero(fieldMask)) : 0),
        largest(fieldMask >> shift) {}
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (largest == 0) return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    // Rounds value × 255 / largest to the nearest integer: with largest 31, value 16 gives (8160 +
    // 31) / 62 = 132.
    return static_cast<std::uint8_t>((value * 510 + largest) / (2 * largest));
  }
};

// Each pixel is read little-endian as 2 or 4 bytes and written as blue, green, red, the byte order
// of a 24-bit row.
void unpackMaskedRow(const std::uint8_t* source, const BmpHeader& header, std::uint8_t* out, std::uint32_t width) {
  const Channel red(header.masks[0]), green(header.masks[1]), blue(header.masks[2]);
  const std::size_t bytesPerPixel = header.bits / 8;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint8_t* p = source + x * bytesPerPixel;
    const std::uint32_t pixel = bytesPerPixel == 2 ? std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8
                                                   : ByteView{{p, 4}}.le32(0);
    out[3 * x] = blue(pixel);
    out[3 * x + 1] = green(pixel);
    out[3 * x + 2] = red(pixel);
  }
}

int readRows(ByteView file, const BmpHeader& header, ImageDescriptor& image) {
  const std::uint32_t width = image.width();
  const std::uint32_t rows = image.height();
  const std::size_t rowBytes = paddedRowBytes(width, header.bits);
  // The last row needs to hold only its pixel bytes, not its padding. For 3 pixels of 24 bits that
  // is (72 + 7) / 8 = 9 bytes, after rows − 1 padded rows.
  if (!file.holds(header.pixelOffset, rowBytes * (rows - 1) + (std::size_t{width} * header.bits + 7) / 8)) {
    return stillFail(kStillBadFile, "truncated BMP pixel data");
  }
  for (std::uint32_t stored = 0; stored < rows; ++stored) {
    // Because stored < rows, stored × rowBytes stays inside the range checked above.
    const std::uint8_t* source = file.bytes.data() + header.pixelOffset + stored * rowBytes;
    // Stored rows run bottom-up unless the height is negative.
    const std::uint32_t y = header.height < 0 ? stored : rows - 1 - stored;
    std::uint8_t* out = image.row(y);
    // 32-bit pixels, and 16-bit ones with bit fields, are widened through the masks. Every other
    // depth is copied byte for byte, so 16-bit pixels without bit fields keep their stored layout.
    if (header.bits == 32 || (header.bits == 16 && header.usesMasks())) {
      unpackMaskedRow(source, header, out, width);
    } else {
      std::copy_n(source, (std::size_t{width} * header.bits + 7) / 8, out);
    }
  }
  return kStillOk;
}

}  // namespace

int probeBmp(std::span<const std::uint8_t> file, StillProbe& probe) {
  BmpHeader header;
  if (const int result = parseHeader(ByteView{file}, header); result != kStillOk) return result;
  // Only the headers are parsed, and the depth reported is the one readBmp will deliver.
  probe = {static_cast<std::uint32_t>(header.width), header.rows(), header.deliveredBits(), false};
  return kStillOk;
}

int readBmp(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor*) {
  const ByteView view{file};
  BmpHeader header;
  if (const int result = parseHeader(view, header); result != kStillOk) return result;
  const auto width = static_cast<std::uint32_t>(header.width);
  if (const int result = createImage(image, width, header.rows(), header.deliveredBits()); result != kStillOk) {
    return result;
  }
  image.info.xPelsPerMeter = header.xPelsPerMeter;
  image.info.yPelsPerMeter = header.yPelsPerMeter;
  // Only depths of 8 or less have a colour table, so bit-field and 24-bit pictures skip it.
  if (header.bits <= 8) readColourTable(view, header, image);

  // The decoders write straight into the image's pixels, with the bottom row at pixels.data(), and
  // read the codes from pixelOffset to the end of the file. They return nothing, so the result is
  // kStillOk however the codes end.
  if (header.compression == kRle8 || header.compression == kRle4) {
    const RlePicture picture{image.pixels.data(), image.pitch, width, image.height()};
    const std::span<const std::uint8_t> codes = file.subspan(header.pixelOffset);
    header.compression == kRle8 ? decodeRle8(codes, picture) : decodeRle4(codes, picture);
    return kStillOk;
  }
  return readRows(view, header, image);
}

}  // namespace zet::still
