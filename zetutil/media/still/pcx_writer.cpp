/*
 * Encodes pictures of 1 to 8 bits as single-plane PCX. It writes a 128-byte header with the first
 * 16 colours, then every row run-length coded and padded to an even byte count, and then a
 * 256-colour trailer when more colours exist or the picture has 8 bits. writePcx passes encodePcx
 * to writeStillFile.
 */
#include "zetutil/media/still/pcx.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::uint8_t kPaletteMark = 12;

// Runs of up to 63 bytes; a single byte that looks like a run code is
// written as a run of one.
void appendRunLengthLine(std::span<const std::uint8_t> line, ByteWriter& writer) {
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t run = 1;
    while (at + run < line.size() && run < 63 && line[at + run] == line[at]) ++run;
    // A lone byte of 0xC0 or above would be read back as a run code, so it gets the prefix 0xC1.
    if (run > 1 || line[at] >= 0xC0) writer.put8(0xC0u | static_cast<std::uint32_t>(run));
    writer.put8(line[at]);
    at += run;
  }
}

void putColour(ByteWriter& writer, const ColourEntry& colour) {
  writer.put8(colour.red);
  writer.put8(colour.green);
  writer.put8(colour.blue);
}

}  // namespace

int encodePcx(const ImageDescriptor& image, ByteBuffer& out) {
  if (const int result = checkWritable(image); result != kStillOk) return result;
  const std::uint32_t bits = image.bits();
  if (bits > 8) return stillFail(kStillRefused, "PCX takes pictures of 8 bits or fewer");
  const ImageRect& rect = image.rect;
  if (rect.width() > 65535 || rect.height() > 65535) return stillFail(kStillRefused, "PCX sides are at most 65535");
  const std::size_t usedBytes = (std::size_t{rect.width()} * bits + 7) / 8;
  // Line lengths are rounded up to an even count. Example: 13 pixels at 4 bits use 7 bytes, and
  // the line is 8.
  const std::size_t lineBytes = (usedBytes + 1) / 2 * 2;

  ByteWriter writer{out};
  writer.put8(10);
  writer.put8(image.coloursInUse == 0 ? 3 : 5);
  writer.put8(1);
  writer.put8(bits);
  writer.put16(rect.left);
  writer.put16(rect.top);
  writer.put16(rect.right);
  writer.put16(rect.bottom);
  writer.put16(640);
  writer.put16(480);
  // All 16 header colours are written whatever coloursInUse is.
  for (std::size_t i = 0; i < 16; ++i) putColour(writer, image.colours[i]);
  writer.put8(0);
  writer.put8(1);  // planes
  writer.put16(static_cast<std::uint32_t>(lineBytes));
  writer.put16(1);  // palette type: colour
  // The fields so far take 4 + 8 + 4 + 48 + 1 + 1 + 2 + 2 = 70 bytes, and 58 zeros bring the
  // header to 128.
  writer.putZeros(58);

  // One row buffer of the padded length is reused for every row.
  ByteBuffer line(lineBytes);
  for (std::uint32_t y = 0; y < rect.height(); ++y) {
    copyRectangleRow(image, y, line);
    appendRunLengthLine(line, writer);
  }
  // An 8-bit file is read through the trailing palette, however few of its
  // colours the picture uses.
  if (image.coloursInUse >= 17 || bits == 8) {
    writer.put8(kPaletteMark);
    for (std::uint32_t i = 0; i < 256; ++i) putColour(writer, i < image.coloursInUse ? image.colours[i] : ColourEntry{});
  }
  return kStillOk;
}

int writePcx(const char* name, const ImageDescriptor& image, std::int32_t) {
  return writeStillFile(name, [&](ByteBuffer& out) { return encodePcx(image, out); });
}

}  // namespace zet::still
