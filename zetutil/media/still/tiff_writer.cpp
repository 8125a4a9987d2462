/*
 * Writes the image's rectangle as a little-endian classic TIFF with one directory. The header goes
 * first with a zero placeholder for the directory offset. Strips of about 8192 raw bytes follow,
 * each compressed by the chosen option. The fields are built only after the strips, because they
 * need the strip offsets and byte counts. putDirectory must run last: it writes the out-of-line
 * values and the sorted directory, then patches the header offset. Pictures of 8 bits or fewer are
 * stored as palette indices, or as 1-bit white-is-zero or black-is-zero for CCITT; deeper ones as
 * three 8-bit RGB samples.
 */
#include <algorithm>
#include <vector>

#include "zetutil/media/still/ccitt_encoder.h"
#include "zetutil/media/still/packbits.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tiff.h"
#include "zetutil/media/still/tiff_format.h"
#include "zetutil/media/still/tiff_lzw.h"

namespace zet::still {

namespace {

// Strips of about this many bytes before compression.
constexpr std::size_t kStripBytes = 8192;
// Option bits 4 and 5 are flags this writer does not use.
constexpr std::int32_t kIgnoredOptionBits = 0x30;

// Each Option value indexes kCompressionOf, so the two lists must stay in the same order. The
// CCITT codings come last, so that `option >= kCcittRle` selects all three.
enum Option : std::int32_t { kNone, kLzw, kPackBits, kCcittRle, kCcittGroup4, kCcittGroup3 };

constexpr std::uint32_t kCompressionOf[] = {
    tiff::kCompressionNone,     tiff::kCompressionLzw,      tiff::kCompressionPackBits,
    tiff::kCompressionCcittRle, tiff::kCompressionCcittT6, tiff::kCompressionCcittT4,
};

// Example: kPackBits with a 4-bit picture passes. Any CCITT option with an 8-bit picture is
// refused, as is any compression of a 16-bit picture.
int checkOption(std::int32_t option, std::uint32_t bits) {
  if (option < kNone || option > kCcittGroup3) return stillFail(kStillRefused, "unknown TIFF option");
  if (bits == 16 && option != kNone) return stillFail(kStillRefused, "16-bit pictures are written uncompressed only");
  if (option == kPackBits && bits > 8) return stillFail(kStillRefused, "PackBits takes pictures of 8 bits or fewer");
  if (option >= kCcittRle && bits != 1) return stillFail(kStillRefused, "CCITT codings take 1-bit pictures only");
  return kStillOk;
}

struct Field {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  // Little-endian, matching the "II" byte-order mark of the header.
  ByteBuffer values;  // little-endian
};

Field shortField(std::uint16_t tag, std::initializer_list<std::uint32_t> values) {
  Field field{tag, tiff::kTypeShort, static_cast<std::uint32_t>(values.size()), {}};
  for (std::uint32_t v : values) ByteWriter{field.values}.put16(v);
  return field;
}

Field longField(std::uint16_t tag, const std::vector<std::uint32_t>& values) {
  Field field{tag, tiff::kTypeLong, static_cast<std::uint32_t>(values.size()), {}};
  for (std::uint32_t v : values) ByteWriter{field.values}.put32(v);
  return field;
}

Field rationalField(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
  Field field{tag, tiff::kTypeRational, 1, {}};
  ByteWriter{field.values}.put32(numerator);
  ByteWriter{field.values}.put32(denominator);
  return field;
}

// Pads to an even offset, since TIFF offsets to values and to the directory must be word-aligned.
void putEven(ByteBuffer& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}

// Overwrites four existing bytes, low byte first. Here it is used only for the header placeholder
// at byte 4.
void patch32(ByteBuffer& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Values longer than four bytes go before the directory; the directory,
// sorted by tag as the format requires, ends the file.
void putDirectory(std::vector<Field>& fields, ByteBuffer& out) {
  std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
  std::vector<std::uint32_t> valuesAt(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Values of four bytes or fewer sit in the entry itself, written left-justified and
    // zero-padded further down.
    if (fields[i].values.size() <= 4) continue;
    putEven(out);
    valuesAt[i] = static_cast<std::uint32_t>(out.size());
    ByteWriter{out}.put(fields[i].values);
  }
  putEven(out);
  // The header placeholder now points at the directory, which begins on the even offset just
  // ensured.
  patch32(out, 4, static_cast<std::uint32_t>(out.size()));
  ByteWriter writer{out};
  writer.put16(static_cast<std::uint32_t>(fields.size()));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    writer.put16(field.tag);
    writer.put16(field.type);
    writer.put32(field.count);
    if (field.values.size() <= 4) {
      writer.put(field.values);
      writer.putZeros(4 - field.values.size());
    } else {
      writer.put32(valuesAt[i]);
    }
  }
  writer.put32(0);  // no further directory
}

// The rectangle's row as the file stores it: indices packed from the high
// bit, or red, green and blue bytes.
void storedRow(const ImageDescriptor& image, std::uint32_t y, std::span<std::uint8_t> row) {
  if (image.bits() <= 8) {
    copyRectangleRow(image, y, row);
    return;
  }
  const ImageRect& r = image.rect;
  for (std::uint32_t x = 0; x < r.width(); ++x) {
    // Deeper pictures are read pixel by pixel and written as red, green, blue, the sample order
    // that RGB photometric expects.
    const ColourEntry colour = colourAt(image, r.left + x, r.top + y);
    row[3 * x] = colour.red;
    row[3 * x + 1] = colour.green;
    row[3 * x + 2] = colour.blue;
  }
}

// The weights sum to 1000, so white (255, 255, 255) gives 255000 and black gives 0.
std::uint32_t luma(const ColourEntry& c) { return 299u * c.red + 587u * c.green + 114u * c.blue; }

void compressStrip(std::int32_t option, std::span<const std::uint8_t> rows, std::size_t rowBytes,
                   std::uint32_t width, ByteBuffer& out) {
  switch (option) {
    case kNone: ByteWriter{out}.put(rows); break;
    case kLzw: encodeTiffLzw(rows, out); break;
    case kPackBits:
      // Each row is packed separately, so no run crosses a row boundary.
      for (std::size_t at = 0; at < rows.size(); at += rowBytes) encodePackBits(rows.subspan(at, rowBytes), out);
      break;
    default: {
      CcittLayout layout;
      layout.coding = option == kCcittRle      ? CcittCoding::kModifiedHuffman
                      : option == kCcittGroup3 ? CcittCoding::kGroup3
                                               : CcittCoding::kGroup4;
      layout.width = width;
      layout.rows = static_cast<std::uint32_t>(rows.size() / rowBytes);
      layout.rowBytes = rowBytes;
      encodeCcitt(rows, layout, out);
    }
  }
}

}  // namespace

int encodeTiff(const ImageDescriptor& image, std::int32_t option, ByteBuffer& out) {
  if (const int result = checkWritable(image); result != kStillOk) return result;
  const std::uint32_t bits = image.bits();
  // Bits 4 and 5 are cleared only for non-negative options; for example, 0x31 becomes 1 (LZW). A
  // negative option stays negative and is refused by checkOption.
  if (option >= 0) option &= ~kIgnoredOptionBits;
  if (const int result = checkOption(option, bits); result != kStillOk) return result;

  const bool indexed = bits <= 8;
  const std::uint32_t width = image.rect.width();
  const std::uint32_t height = image.rect.height();
  const std::uint32_t samples = indexed ? 1 : 3;
  const std::uint32_t sampleBits = indexed ? bits : 8;
  // Example: a 100-pixel row takes (100 + 7) / 8 = 13 bytes at 1 bit, and 300 bytes as RGB.
  const std::size_t rowBytes = (std::size_t{width} * samples * sampleBits + 7) / 8;
  // Example: 8192 / 13 = 630 rows per strip, capped at the height. A row longer than 8192 bytes
  // gives 0, which is raised to 1.
  const auto rowsPerStrip = static_cast<std::uint32_t>(std::clamp<std::size_t>(kStripBytes / rowBytes, 1, height));

  ByteWriter writer{out};
  writer.put("II");
  writer.put16(tiff::kClassicVersion);
  writer.put32(0);  // the directory's offset, known at the end

  std::vector<std::uint32_t> stripOffsets, stripBytes;
  ByteBuffer rows;
  for (std::uint32_t top = 0; top < height; top += rowsPerStrip) {
    const std::uint32_t count = std::min(rowsPerStrip, height - top);
    // Zero-filled, so the spare bits after the last packed sample of a row stay zero.
    rows.assign(count * rowBytes, 0);
    for (std::uint32_t r = 0; r < count; ++r) storedRow(image, top + r, std::span(rows).subspan(r * rowBytes, rowBytes));
    // The strip's byte count is how much `out` grew while compressing it.
    stripOffsets.push_back(static_cast<std::uint32_t>(out.size()));
    compressStrip(option, rows, rowBytes, width, out);
    stripBytes.push_back(static_cast<std::uint32_t>(out.size() - stripOffsets.back()));
  }

  // CCITT codes the 0 bits as white: white is zero when entry 0 is the lighter.
  std::uint32_t photometric = indexed ? tiff::kPalette : tiff::kRgb;
  if (option >= kCcittRle) {
    // Colour-table entries 0 and 1 are compared by luma. When entry 0 is at least as light,
    // white-is-zero is chosen, so 0 bits keep showing as that lighter colour.
    photometric = luma(image.colours[0]) >= luma(image.colours[1]) ? tiff::kWhiteIsZero : tiff::kBlackIsZero;
  }
  const std::int32_t xPels = image.info.xPelsPerMeter;
  const std::int32_t yPels = image.info.yPelsPerMeter;
  // Pixels per metre divided by 100 gives pixels per centimetre; for example, 2835/100 is 28.35
  // with unit 3.
  const bool metric = xPels > 0 && yPels > 0;  // else 72 per inch, the usual default
  std::vector<Field> fields{
      longField(tiff::kImageWidth, {width}),
      longField(tiff::kImageLength, {height}),
      samples == 1 ? shortField(tiff::kBitsPerSample, {sampleBits}) : shortField(tiff::kBitsPerSample, {8, 8, 8}),
      shortField(tiff::kCompression, {kCompressionOf[option]}),
      shortField(tiff::kPhotometric, {photometric}),
      longField(tiff::kStripOffsets, stripOffsets),
      shortField(tiff::kSamplesPerPixel, {samples}),
      longField(tiff::kRowsPerStrip, {rowsPerStrip}),
      longField(tiff::kStripByteCounts, stripBytes),
      rationalField(tiff::kXResolution, metric ? static_cast<std::uint32_t>(xPels) : 72, metric ? 100 : 1),
      rationalField(tiff::kYResolution, metric ? static_cast<std::uint32_t>(yPels) : 72, metric ? 100 : 1),
      shortField(tiff::kPlanarConfiguration, {1}),
      shortField(tiff::kResolutionUnit, {metric ? 3u : 2u}),  // centimetre or inch
  };
  // Zero options mean one-dimensional Group 3 coding with no fill bits, and Group 4 without
  // uncompressed mode.
  if (option == kCcittGroup3) fields.push_back(longField(tiff::kT4Options, {0}));  // one-dimensional, no fill
  if (option == kCcittGroup4) fields.push_back(longField(tiff::kT6Options, {0}));
  if (photometric == tiff::kPalette) {
    // Three tables of 2^bits 16-bit entries: red, then green, then blue.
    Field map{tiff::kColorMap, tiff::kTypeShort, 3u << bits, {}};
    const std::uint32_t entries = 1u << bits;
    for (auto channel : {&ColourEntry::red, &ColourEntry::green, &ColourEntry::blue}) {
      // Multiplying by 257 maps the 8-bit range exactly onto 16 bits: 255 becomes 65535 and 0
      // stays 0.
      for (std::uint32_t i = 0; i < entries; ++i) ByteWriter{map.values}.put16(image.colours[i].*channel * 257u);
    }
    fields.push_back(std::move(map));
  }
  putDirectory(fields, out);
  return kStillOk;
}

int writeTiff(const char* name, const ImageDescriptor& image, std::int32_t option) {
  // The encoder runs inside the callback, filling the buffer that writeStillFile supplies.
  return writeStillFile(name, [&](ByteBuffer& out) { return encodeTiff(image, option, out); });
}

}  // namespace zet::still
