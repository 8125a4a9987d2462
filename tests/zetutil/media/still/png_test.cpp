/*
 * Tests the PNG reader and writer with files assembled by PngBytes, which writes the signature,
 * chunks with correct or deliberately wrong CRCs, and zlib-compressed filtered rows. Parameterised
 * reader cases cover each colour type, depths from 1 to 16 bits, transparency chunks, the four row
 * filters, Adam7 interlacing and skipped ancillary chunks; a table of damaged files checks the
 * status returned for each kind of damage. Writer tests walk the output with chunksOf to check the
 * IHDR fields, the palette size, the 8192-byte IDAT pieces and, by inflating the data, the filter
 * chosen for each row. They also read every file back to compare pixels.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>

#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/png.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

// A PNG file built chunk by chunk; `crcDelta` spoils a chunk's CRC.
struct PngBytes {
  // This is the eight-byte PNG signature; every builder call appends after it.
  ByteBuffer bytes{137, 80, 78, 71, 13, 10, 26, 10};

  // Appends the big-endian length, the four-character type, the data and a zlib CRC-32 taken over
  // type and data. A nonzero crcDelta is added to that CRC, so the reader sees a mismatch.
  PngBytes& chunk(const std::string& type, const ByteBuffer& data, std::uint32_t crcDelta = 0) {
    put32(static_cast<std::uint32_t>(data.size()));
    ByteBuffer body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    put32(static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))) + crcDelta);
    return *this;
  }
  // IHDR data is width and height as big-endian words, then depth, colour type, compression 0,
  // filter 0 and the interlace flag, where 1 selects Adam7.
  PngBytes& header(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t colourType,
                   std::uint32_t interlace = 0) {
    ByteBuffer data;
    for (std::uint32_t v : {width, height}) data.insert(data.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    data.insert(data.end(), {std::uint8_t(depth), std::uint8_t(colourType), 0, 0, std::uint8_t(interlace)});
    return chunk("IHDR", data);
  }
  // The filtered rows, deflated into one IDAT, then IEND.
  PngBytes& rows(const ByteBuffer& filtered) {
    // compress writes a zlib stream, the format IDAT expects. compressBound sizes the buffer, and
    // the call shrinks size to the bytes actually used.
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    ByteBuffer data(size);
    EXPECT_EQ(compress(data.data(), &size, filtered.data(), static_cast<uLong>(filtered.size())), Z_OK);
    data.resize(size);
    return chunk("IDAT", data).chunk("IEND", {});
  }
  // Big-endian, the byte order of every PNG integer.
  void put32(std::uint32_t v) { bytes.insert(bytes.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}); }
};

using testing::ReaderCase;

class PngReaderVariants : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PngReaderVariants, DeliverTheirPixelsAtTheDepthTheProbeReports) {
  // The arguments of each case below are a name, a file, a depth, the expected colours in row
  // order and the expected alphas. The alpha list is left empty where the file has no
  // transparency.
  testing::expectReadsAsDescribed(probePng, readPng, GetParam());
}

// A 3 x 3 grey picture of value 10 × (index + 1) in Adam7 order: the
// passes that hold pixels of it are 1 (0,0), 4 (2,0), 5 (0,2 and 2,2),
// 6 (1,0 / 1,2) and 7 (row 1).
ByteBuffer interlacedGrey3x3() {
  // The value at index 3y + x is 10 × (index + 1), so (0,0) is 10 and (2,2) is 90.
  auto v = [](std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>(10 * (3 * y + x + 1)); };
  // Each reduced row is a filter byte 0 followed by its pixels. Passes 2 and 3 start at x or y of
  // 4, hold no pixels of a 3 × 3 picture and add no bytes; pass 6 has two one-pixel rows.
  return PngBytes{}
      .header(3, 3, 8, 0, 1)
      .rows({0, v(0, 0), 0, v(2, 0), 0, v(0, 2), v(2, 2), 0, v(1, 0), 0, v(1, 2), 0, v(0, 1), v(1, 1), v(2, 1)})
      .bytes;
}

// Some traces. In PaletteWithShorterTransparency, 0x24 gives indices 0, 2, 1, and the lone tRNS
// entry 17 covers only index 0, so the rest stay opaque. In Rgb16BitWithTransparentColour, the
// colour (1, 2, 3) is matched at 16 bits before rounding, and 0x8000 rounds to 0x80. In the
// Average row, the first pixel adds half the pixel above (10 + 11/2 = 15). In the Paeth row, the
// second pixel's green predicts 21 + 23 − 20 = 24 and picks the up value 23.
INSTANTIATE_TEST_SUITE_P(
    Types, PngReaderVariants,
    ::testing::Values(
        ReaderCase{"Grey1Bit", PngBytes{}.header(3, 1, 1, 0).rows({0, 0xA0}).bytes, 1, {0xFFFFFF, 0, 0xFFFFFF}, {}},
        // 2-bit grey becomes 4-bit with the four levels 0, 85, 170, 255.
        ReaderCase{"Grey2BitAsFourBits", PngBytes{}.header(4, 1, 2, 0).rows({0, 0x1B}).bytes, 4,
                   {0, 0x555555, 0xAAAAAA, 0xFFFFFF}, {}},
        // 16-bit samples become round(v × 255 / 65535): 128 → 0, 129 → 1.
        ReaderCase{"Grey16BitRoundedWithTransparentValue",
                   PngBytes{}.header(3, 1, 16, 0).chunk("tRNS", {0, 129}).rows({0, 0, 128, 0, 129, 0xFF, 0xFF}).bytes, 8,
                   {0, 0x010101, 0xFFFFFF}, {255, 0, 255}},
        ReaderCase{"PaletteWithShorterTransparency",
                   PngBytes{}
                       .header(3, 1, 2, 3)
                       .chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9})
                       .chunk("tRNS", {17})
                       .rows({0, 0x24})
                       .bytes,
                   4, {0x010203, 0x070809, 0x040506}, {17, 255, 255}},
        ReaderCase{"Rgb16BitWithTransparentColour",
                   PngBytes{}
                       .header(2, 1, 16, 2)
                       .chunk("tRNS", {0, 1, 0, 2, 0, 3})
                       .rows({0, 0, 1, 0, 2, 0, 3, 0xFF, 0xFF, 0x80, 0x00, 0, 0})
                       .bytes,
                   24, {0x000000, 0xFF8000}, {0, 255}},
        ReaderCase{"GreyAlpha16Bit", PngBytes{}.header(1, 1, 16, 4).rows({0, 0x40, 0x00, 0xFF, 0xFF}).bytes, 8, {0x404040},
                   {255}},
        // Rows filtered by Sub, Up, Average and Paeth, in that order.
        ReaderCase{"RgbAlphaThroughEveryFilter",
                   PngBytes{}
                       .header(2, 4, 8, 6)
                       .rows({1, 10, 20, 30, 40, 5, 5, 5, 5,     // 10 20 30 40 | 15 25 35 45
                              2, 1, 1, 1, 1, 1, 1, 1, 1,         // 11 21 31 41 | 16 26 36 46
                              3, 10, 10, 10, 10, 0, 0, 0, 0,     // 15 20 25 30 | 15 23 30 38
                              4, 1, 1, 1, 1, 1, 1, 1, 1})        // 16 21 26 31 | 17 24 31 39
                       .bytes,
                   24, {0x0A141E, 0x0F1923, 0x0B151F, 0x101A24, 0x0F1419, 0x0F171E, 0x10151A, 0x11181F},
                   {40, 45, 41, 46, 30, 38, 31, 39}},
        ReaderCase{"Adam7Interlaced", interlacedGrey3x3(), 8,
                   {0x0A0A0A, 0x141414, 0x1E1E1E, 0x282828, 0x323232, 0x3C3C3C, 0x464646, 0x505050, 0x5A5A5A}, {}},
        // A damaged ancillary chunk is passed over; so is a transparency
        // that does not fit the colour type.
        ReaderCase{"DamagedAncillaryChunkSkipped",
                   PngBytes{}.header(1, 1, 8, 0).chunk("tEXt", {'a', 0, 'b'}, 1).chunk("tRNS", {1, 2, 3}).rows({0, 7}).bytes,
                   8, {0x070707}, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A chunk type with an upper-case first letter is critical, so the unknown ABCD is refused, while
// the lower-case tEXt in the reader cases is skipped. Bad data gives kStillBadFile, a valid but
// unhandled feature gives kStillUnsupported, and an oversized picture gives kStillTooLarge.
TEST(PngReader, RefusesDamagedAndUnknownFiles) {
  const ByteBuffer grey = {0, 1, 2};
  const struct {
    const char* name;
    ByteBuffer file;
    int code;
  } cases[] = {
      {"no signature", ByteBuffer{1, 2, 3}, kStillBadFile},
      {"header CRC", PngBytes{}.chunk("IHDR", ByteBuffer(13), 1).bytes, kStillBadFile},
      {"data CRC", PngBytes{}.header(3, 1, 8, 0).chunk("IDAT", {1, 2}, 1).chunk("IEND", {}).bytes, kStillBadFile},
      {"unknown critical chunk", PngBytes{}.header(3, 1, 8, 0).chunk("ABCD", {}).rows({0, 1, 2, 3}).bytes, kStillUnsupported},
      {"depth 3", PngBytes{}.header(3, 1, 3, 0).rows(grey).bytes, kStillBadFile},
      {"16-bit palette", PngBytes{}.header(3, 1, 16, 3).rows(grey).bytes, kStillBadFile},
      {"palette missing", PngBytes{}.header(3, 1, 8, 3).rows({0, 0, 0, 0}).bytes, kStillBadFile},
      {"40000 wide", PngBytes{}.header(40000, 1, 8, 0).rows(grey).bytes, kStillTooLarge},
      {"zero high", PngBytes{}.header(1, 0, 8, 0).rows(grey).bytes, kStillBadFile},
      {"rows missing", PngBytes{}.header(3, 2, 8, 0).rows({0, 1, 2, 3}).bytes, kStillBadFile},
      // Refused before 512 MiB are taken for rows that 20 bytes cannot hold.
      {"rows far beyond the data", PngBytes{}.header(32768, 4096, 16, 4).rows({0, 1, 2, 3}).bytes, kStillBadFile},
      {"filter 5", PngBytes{}.header(3, 1, 8, 0).rows({5, 1, 2, 3}).bytes, kStillBadFile},
      {"no image data", PngBytes{}.header(3, 1, 8, 0).chunk("IEND", {}).bytes, kStillBadFile},
      {"not deflate", PngBytes{}.header(3, 1, 8, 0).chunk("IDAT", {1, 2, 3, 4, 5}).chunk("IEND", {}).bytes, kStillBadFile},
  };
  for (const auto& c : cases) {
    ImageDescriptor image;
    EXPECT_EQ(readPng(c.file, image, nullptr), c.code) << c.name;
  }
}

// The caller must keep at + 4 within the file.
std::uint32_t bigEndian32(const ByteBuffer& file, std::size_t at) {
  return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 | std::uint32_t{file[at + 2]} << 8 | file[at + 3];
}

// The chunk types of a file in order, with their data sizes.
std::vector<std::pair<std::string, std::uint32_t>> chunksOf(const ByteBuffer& file) {
  std::vector<std::pair<std::string, std::uint32_t>> chunks;
  // Starts after the signature. Each chunk takes 12 bytes besides its data (length, type and CRC),
  // and a tail shorter than that is ignored.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = bigEndian32(file, at);
    chunks.emplace_back(std::string(file.begin() + at + 4, file.begin() + at + 8), length);
    at += 12 + std::size_t{length};
  }
  return chunks;
}

TEST(PngWriter, PaletteUpTo8BitsAndRgbAboveWithTheRectangle) {
  const struct {
    std::uint32_t bits;
    std::uint32_t depth, colourType, paletteBytes;
  } cases[] = {{1, 1, 3, 6}, {4, 4, 3, 48}, {8, 8, 3, 768}, {16, 8, 2, 0}, {24, 8, 2, 0}, {32, 8, 2, 0}};
  for (const auto& c : cases) {
    ImageDescriptor image = testing::variedPicture(23, 9, c.bits);
    // The rectangle is left, top, right, bottom, all inclusive: columns 3 to 20 and rows 2 to 7
    // give the 18 × 6 size, read back at offsets 16 and 20 as the IHDR width and height.
    image.rect = {3, 2, 20, 7};
    ByteBuffer file;
    ASSERT_EQ(encodePng(image, file), 0) << c.bits;
    EXPECT_EQ(bigEndian32(file, 16), 18u);
    EXPECT_EQ(bigEndian32(file, 20), 6u);
    // Offsets 24–28 hold depth, colour type, compression, filter and interlace.
    EXPECT_EQ(ByteBuffer(file.begin() + 24, file.begin() + 29), (ByteBuffer{std::uint8_t(c.depth), std::uint8_t(c.colourType), 0, 0, 0}));
    const auto chunks = chunksOf(file);
    // Palettes of 2, 16 and 256 colours take 6, 48 and 768 bytes. Pictures of 16 bits and above
    // are written as 8-bit RGB with no PLTE, so IDAT follows IHDR directly.
    EXPECT_EQ(chunks[1].first, c.paletteBytes ? "PLTE" : "IDAT") << c.bits;
    if (c.paletteBytes) {
      EXPECT_EQ(chunks[1].second, c.paletteBytes) << c.bits;
    }
    EXPECT_EQ(chunks.back(), (std::pair<std::string, std::uint32_t>{"IEND", 0}));

    ImageDescriptor back;
    ASSERT_EQ(readPng(file, back, nullptr), 0) << stillReason();
    // A fresh picture made with the same arguments gives the expected colours, cropped to the
    // rectangle in row order.
    ImageDescriptor crop = testing::variedPicture(23, 9, c.bits);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t y = 2; y <= 7; ++y) {
      for (std::uint32_t x = 3; x <= 20; ++x) expected.push_back(testing::rgbOf(colourAt(crop, x, y)));
    }
    EXPECT_EQ(testing::coloursOf(back), expected) << c.bits;
  }
}

TEST(PngWriter, ImageDataComesIn8192BytePieces) {
  ImageDescriptor image;
  ASSERT_EQ(createImage(image, 160, 120, 24), 0);
  std::mt19937 random(7);
  // A fixed seed keeps the test repeatable and leaves deflate little to remove.
  for (std::uint8_t& byte : image.pixels) byte = static_cast<std::uint8_t>(random());  // barely compressible
  ByteBuffer file;
  ASSERT_EQ(encodePng(image, file), 0);
  std::vector<std::uint32_t> pieces;
  for (const auto& [type, length] : chunksOf(file)) {
    if (type == "IDAT") pieces.push_back(length);
  }
  // 120 rows of 1 + 480 bytes make 57 720 filtered bytes; barely shrunk, they need several
  // 8192-byte IDAT chunks.
  ASSERT_GE(pieces.size(), 7u);
  // Every piece except the last is full.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], 8192u);
  EXPECT_LE(pieces.back(), 8192u);
  ImageDescriptor back;
  ASSERT_EQ(readPng(file, back, nullptr), 0);
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(PngWriter, RowsAbove8BitsTakeTheCheapestFilter) {
  // A horizontal ramp: Sub leaves the constant step, cheaper than the rest.
  ImageDescriptor image;
  ASSERT_EQ(createImage(image, 64, 2, 24), 0);
  for (std::uint32_t y = 0; y < 2; ++y) {
    // Each pixel's three bytes are 4x + 100y for column x. After the first pixel, Sub leaves 4 in
    // every byte, while Up leaves 100 throughout row 1.
    for (std::uint32_t x = 0; x < 64 * 3; ++x) image.row(y)[x] = static_cast<std::uint8_t>(x / 3 * 4 + y * 100);
  }
  ByteBuffer file;
  ASSERT_EQ(encodePng(image, file), 0);
  const auto chunks = chunksOf(file);
  ASSERT_EQ(chunks[1].first, "IDAT");
  // Two rows, each a filter byte and 192 pixel bytes; the buffer is exactly that size.
  ByteBuffer raw(2 * (1 + 64 * 3));
  uLongf size = static_cast<uLongf>(raw.size());
  // 33 skips the signature and the 25-byte IHDR chunk, and 8 more skip the IDAT length and type.
  // All 386 bytes deflate into this one IDAT.
  ASSERT_EQ(uncompress(raw.data(), &size, file.data() + 33 + 8, chunks[1].second), Z_OK);
  // Filter type 1 is Sub, chosen for both rows.
  EXPECT_EQ(raw[0], 1);
  EXPECT_EQ(raw[1 + 64 * 3], 1);
}

}  // namespace
}  // namespace zet::still
