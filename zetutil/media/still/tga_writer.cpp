/*
 * Encodes a 24-bit picture as an uncompressed or run-length TGA: encodeTga writes the 18-byte
 * header, a 46-byte identification field, the rows bottom row first, and a footer. writeTga hands
 * the same encoding to writeStillFile for a named file.
 */
#include <algorithm>
#include <string_view>

#include "zetutil/media/still/run_split.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tga.h"

namespace zet::still {

namespace {

// The image identification field: the module's name and version in 12
// characters, padded with zeros to 46 bytes.
constexpr std::string_view kIdentification = "ZetVideo 0.1";
constexpr std::size_t kIdentificationBytes = 46;
// Seven bits hold a packet's length minus one, so 128 pixels is the most one packet can cover.
constexpr std::size_t kLongestPacket = 128;
constexpr std::string_view kFooterSignature = "TRUEVISION-XFILE.";

// Packets are cut per row, so none crosses into the next row. A run stores its pixel once and a
// raw packet stores all its pixels; for example, 5 equal pixels give 0x84 followed by 3 bytes.
void appendRunLengthRow(std::span<const std::uint8_t> row, ByteWriter& writer) {
  auto equal = [&](std::size_t i, std::size_t j) { return std::equal(&row[3 * i], &row[3 * i + 3], &row[3 * j]); };
  splitRuns(row.size() / 3, kLongestPacket, equal, [&](std::size_t at, std::size_t length, bool isRun) {
    writer.put8(static_cast<std::uint32_t>(length - 1) | (isRun ? 0x80u : 0u));
    writer.put(row.subspan(3 * at, isRun ? 3 : 3 * length));
  });
}

}  // namespace

int encodeTga(const ImageDescriptor& image, std::int32_t option, ByteBuffer& out) {
  if (const int result = checkWritable(image); result != kStillOk) return result;
  if (image.bits() != 24) return stillFail(kStillRefused, "TGA takes 24-bit pictures only");
  const std::uint32_t width = image.rect.width();
  const std::uint32_t height = image.rect.height();
  if (width > 65535 || height > 65535) return stillFail(kStillRefused, "TGA sides are at most 65535");
  const bool runLength = option != 0;

  ByteWriter writer{out};
  writer.put8(kIdentificationBytes);
  writer.put8(0);
  // Type 10 is type 2 in run-length form.
  writer.put8(runLength ? 10 : 2);
  writer.putZeros(5);  // no colour map
  writer.put16(0);
  writer.put16(0);
  writer.put16(width);
  writer.put16(height);
  writer.put8(24);
  writer.put8(0);  // bottom-up rows, no attribute bits
  writer.put(kIdentification);
  writer.putZeros(kIdentificationBytes - kIdentification.size());

  ByteBuffer row(3 * std::size_t{width});
  // Descriptor 0 declares bottom-up rows, so rows are written from the last one to the first.
  for (std::uint32_t y = height; y-- > 0;) {
    copyRectangleRow(image, y, row);
    runLength ? appendRunLengthRow(row, writer) : writer.put(row);
  }
  writer.putZeros(8);  // no extension or developer area
  // The signature is followed by a zero byte, ending a 26-byte footer.
  writer.put(kFooterSignature);
  writer.put8(0);
  return kStillOk;
}

int writeTga(const char* name, const ImageDescriptor& image, std::int32_t option) {
  return writeStillFile(name, [&](ByteBuffer& out) { return encodeTga(image, option, out); });
}

}  // namespace zet::still
