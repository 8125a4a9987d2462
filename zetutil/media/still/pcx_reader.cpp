/*
 * Reads PCX pictures. parseHeader checks the 128-byte header and derives the size. PcxStream
 * yields the decoded bytes that follow the header, letting runs cross line boundaries. readPcx
 * gathers every plane of one scanline into a single buffer, and storeLine turns that buffer into
 * one row of the picture. The colour table comes from the 769-byte trailer when an 8-bit file has
 * one, and from the 16 header entries otherwise. probePcx looks at the header alone.
 */
#include <algorithm>
#include <vector>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/pcx.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kHeaderPaletteAt = 16;
constexpr std::size_t kPaletteBytes = 769;  // the byte 12 and 256 × red, green, blue
constexpr std::uint8_t kPaletteMark = 12;

// The header fields the reader needs; width and height are set only once checkPictureSize has
// accepted them.
struct PcxHeader {
  bool runLength = true;
  std::uint32_t bits = 0;
  std::uint32_t planes = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t lineBytes = 0;  // of one plane

  bool trueColour() const { return bits == 8 && planes == 3; }
  // Planar and 2-bit pictures are widened to 4-bit indices. Example: 4 planes of 1 bit give a
  // 4-bit index per pixel. Three 8-bit planes become 24-bit pixels.
  std::uint32_t deliveredBits() const {
    if (trueColour()) return 24;
    if (planes > 1 || bits == 2) return 4;
    return bits;
  }
};

bool isVariant(std::uint32_t bits, std::uint32_t planes) {
  if (planes == 1) return bits == 1 || bits == 2 || bits == 4 || bits == 8;
  return (bits == 1 && planes >= 2 && planes <= 4) || (bits == 8 && planes == 3);
}

int parseHeader(ByteView file, PcxHeader& header) {
  // Byte 0 must be 10, and the encoding byte must be 0 (raw) or 1 (run-length).
  if (!file.holds(0, kHeaderBytes) || file.u8(0) != 10 || file.u8(2) > 1) return stillFail(kStillBadFile, "not a PCX file");
  header.runLength = file.u8(2) == 1;
  header.bits = file.u8(3);
  header.planes = file.u8(65);
  header.lineBytes = file.le16(66);
  // The sides are inclusive bounds, computed in 64 bits so that a minimum above the maximum gives
  // a value of zero or below instead of wrapping; checkPictureSize judges the result. Example:
  // xmin 0, xmax 639 gives 640.
  const std::int64_t width = std::int64_t{file.le16(8)} - file.le16(4) + 1;
  const std::int64_t height = std::int64_t{file.le16(10)} - file.le16(6) + 1;
  if (!isVariant(header.bits, header.planes)) return stillFail(kStillUnsupported, "unsupported PCX depth");
  if (const int size = checkPictureSize(width, height); size != kStillOk) return size;
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);
  // Each plane's line must hold at least the picture's pixels, which keeps storeLine inside the
  // line buffer. Example: width 10 at 1 bit needs 2 bytes.
  if (header.lineBytes < (std::size_t{header.width} * header.bits + 7) / 8) {
    return stillFail(kStillBadFile, "PCX line shorter than the picture");
  }
  return kStillOk;
}

// The run-length stream, byte by byte; runs may continue from one line
// into the next.
class PcxStream {
 public:
  PcxStream(ByteView file, bool runLength) : file_(file), runLength_(runLength) {}

  bool next(std::uint8_t& byte) {
    // A run code of count 0 gives nothing; the next code follows.
    while (pending_ == 0) {
      if (!file_.holds(at_, 1)) return false;
      const std::uint8_t code = file_.u8(at_++);
      // Without run-length every byte is literal; with it, bytes 0xC0..0xFF are run codes.
      if (!runLength_ || code < 0xC0) {
        byte = code;
        return true;
      }
      // A run code needs its value byte; if the value byte is missing the stream ends.
      if (!file_.holds(at_, 1)) return false;
      // The low 6 bits give a count of 0..63.
      pending_ = code & 0x3Fu;
      value_ = file_.u8(at_++);
    }
    --pending_;
    byte = value_;
    return true;
  }

 private:
  ByteView file_;
  bool runLength_;
  // Pixel data starts right after the header.
  std::size_t at_ = kHeaderBytes;
  std::uint32_t pending_ = 0;
  std::uint8_t value_ = 0;
};

void readColourTable(ByteView file, const PcxHeader& header, ImageDescriptor& image) {
  // The trailer is only looked for when the file is at least as long as the header plus the
  // palette.
  const bool hasTrailer = file.size() >= kHeaderBytes + kPaletteBytes;
  const std::size_t trailer = hasTrailer ? file.size() - kPaletteBytes : 0;
  if (header.bits == 8 && hasTrailer && file.u8(trailer) == kPaletteMark) {
    for (std::size_t i = 0; i < 256; ++i) {
      const std::size_t at = trailer + 1 + 3 * i;
      // The file's red, green, blue triple is stored into the entry in reverse order.
      image.colours[i] = {file.u8(at + 2), file.u8(at + 1), file.u8(at), 0};
    }
    image.coloursInUse = 256;
    return;
  }
  // Up to 16 colours in the header; pictures of 256 colours without the
  // trailing palette keep those and black for the rest.
  for (std::size_t i = 0; i < 16; ++i) {
    const std::size_t at = kHeaderPaletteAt + 3 * i;
    image.colours[i] = {file.u8(at + 2), file.u8(at + 1), file.u8(at), 0};
  }
  // Example: 1 bit in 4 planes gives 16 colours; 8 bits gives 256, even when only the 16 header
  // colours were read.
  image.coloursInUse = std::min(1u << (header.bits * header.planes), 256u);
}

// `line` holds the planes one after another, each `lineBytes` long.
void storeLine(const PcxHeader& header, const std::uint8_t* line, ImageDescriptor& image, std::uint32_t y) {
  const std::uint32_t width = header.width;
  std::uint8_t* out = image.row(y);
  if (header.trueColour()) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Plane 0 (red) goes last and plane 2 first, so the picture's pixels are stored blue, green,
      // red.
      out[3 * x] = line[2 * header.lineBytes + x];
      out[3 * x + 1] = line[header.lineBytes + x];
      out[3 * x + 2] = line[x];
    }
  } else if (header.planes > 1) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t index = 0;
      for (std::uint32_t plane = 0; plane < header.planes; ++plane) {
        // Plane 0 supplies the lowest bit. Example: planes 0..3 holding bits 1, 0, 1, 1 give index
        // 0b1101 = 13.
        index |= (line[plane * header.lineBytes + x / 8] >> (7 - x % 8) & 1u) << plane;
      }
      setIndexAt(image, x, y, static_cast<std::uint8_t>(index));
    }
  } else if (header.bits == 2) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // The first pixel of each byte sits in its top two bits.
      setIndexAt(image, x, y, static_cast<std::uint8_t>(line[x / 4] >> (6 - 2 * (x % 4)) & 3u));
    }
  } else {
    // 1-, 4- and 8-bit single-plane lines are already in the picture's layout, so only the bytes
    // in use are copied.
    std::copy_n(line, (std::size_t{width} * header.bits + 7) / 8, out);
  }
}

}  // namespace

int probePcx(std::span<const std::uint8_t> file, StillProbe& probe) {
  PcxHeader header;
  if (const int result = parseHeader(ByteView{file}, header); result != kStillOk) return result;
  // Only the header is checked; the pixel data may still be damaged.
  probe = {header.width, header.height, header.deliveredBits(), false};
  return kStillOk;
}

// No alpha is produced for PCX, so the last parameter goes unused.
int readPcx(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor*) {
  const ByteView view{file};
  PcxHeader header;
  if (const int result = parseHeader(view, header); result != kStillOk) return result;
  if (const int result = createImage(image, header.width, header.height, header.deliveredBits());
      result != kStillOk) {
    return result;
  }
  // A true-colour picture has no colour table.
  if (!header.trueColour()) readColourTable(view, header, image);
  std::vector<std::uint8_t> line(header.lineBytes * header.planes);
  PcxStream stream(view, header.runLength);
  for (std::uint32_t y = 0; y < header.height; ++y) {
    for (std::uint8_t& byte : line) {
      // Running out of data partway through any line fails the whole read.
      if (!stream.next(byte)) return stillFail(kStillBadFile, "truncated PCX pixel data");
    }
    storeLine(header, line.data(), image, y);
  }
  return kStillOk;
}

}  // namespace zet::still
