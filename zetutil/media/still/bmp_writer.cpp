/*
 * Builds a BMP file in memory with the 40-byte information header. The pixel data is produced
 * first so that its size can go into the headers; then the headers, the colour table and the data
 * are appended in file order. writeBmp hands the encoder to writeStillFile.
 */
#include "zetutil/media/still/bmp.h"
#include "zetutil/media/still/bmp_rle.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::uint32_t kHeadersBytes = 14 + 40;

}  // namespace

void appendBmpPixelData(const ImageDescriptor& image, bool runLength, ByteBuffer& out) {
  const std::uint32_t width = image.rect.width();
  const std::uint32_t rows = image.rect.height();
  ByteBuffer row(paddedRowBytes(width, image.bits()));
  // y counts down from the rectangle's last row, so rows go out bottom-up. The last row written,
  // row 0, ends with the end-of-picture code instead of end of line.
  for (std::uint32_t y = rows; y-- > 0;) {
    copyRectangleRow(image, y, row);
    if (!runLength) {
      out.insert(out.end(), row.begin(), row.end());
      continue;
    }
    // At 8 bits the first width bytes are the pixels, without the row padding.
    appendRle8Row(std::span(row).first(width), out);
    const auto& end = y == 0 ? kRleEndOfPicture : kRleEndOfLine;
    out.insert(out.end(), std::begin(end), std::end(end));
  }
}

int encodeBmp(const ImageDescriptor& image, std::int32_t option, ByteBuffer& out) {
  if (const int result = checkWritable(image); result != kStillOk) return result;
  const bool runLength = option != 0;
  if (runLength && image.bits() != 8) return stillFail(kStillRefused, "RLE8 needs an 8-bit picture");
  // A picture of up to 8 bits writes a full table of 2^bits entries: 256 for 8 bits, which makes
  // the pixel offset 54 + 1024 = 1078.
  const std::uint32_t entries = image.bits() <= 8 ? 1u << image.bits() : 0;
  ByteBuffer data;
  appendBmpPixelData(image, runLength, data);
  const std::uint32_t offset = kHeadersBytes + 4 * entries;

  ByteWriter writer{out};
  writer.put("BM");
  writer.put32(static_cast<std::uint32_t>(offset + data.size()));
  writer.put32(0);
  writer.put32(offset);
  writer.put32(40);
  writer.put32(image.rect.width());
  // The height is written positive, which matches the bottom-up rows.
  writer.put32(image.rect.height());
  writer.put16(1);
  writer.put16(image.bits());
  // Compression 1 is RLE8 and 0 is uncompressed.
  writer.put32(runLength ? 1 : 0);
  writer.put32(static_cast<std::uint32_t>(data.size()));
  writer.put32(static_cast<std::uint32_t>(image.info.xPelsPerMeter));
  writer.put32(static_cast<std::uint32_t>(image.info.yPelsPerMeter));
  // The table's entry count goes into both colours-used and colours-important.
  writer.put32(entries);
  writer.put32(entries);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const ColourEntry& c = image.colours[i];
    writer.put8(c.blue);
    writer.put8(c.green);
    writer.put8(c.red);
    writer.put8(0);
  }
  writer.put(data);
  return kStillOk;
}

int writeBmp(const char* name, const ImageDescriptor& image, std::int32_t option) {
  return writeStillFile(name, [&](ByteBuffer& out) { return encodeBmp(image, option, out); });
}

}  // namespace zet::still
