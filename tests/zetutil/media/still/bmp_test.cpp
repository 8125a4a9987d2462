/*
 * Tests the BMP reader, RLE decoders and writer against files assembled byte by byte by
 * BmpFixture. Reader cases cover headers of 12, 40, 52, 56, 108 and 124 bytes, checking that
 * probeBmp and readBmp agree and give the expected top-down colours. Damaged fixtures must return
 * the named status code. RLE tests decode onto a buffer prefilled with 0xEE so that untouched
 * pixels show. Writer tests check header fields per depth, round trips, cropping, and that refused
 * or failed writes leave the folder unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/bmp.h"
#include "zetutil/media/still/bmp_rle.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

using testing::FileBytes;

// A BMP file: the file header, an information header of `headerBytes`
// (bit-field masks inside it from 52 bytes on, after it for 40), the colour
// table and the pixel data.
struct BmpFixture {
  // A value of 12 selects the core header, whose width, height, planes and depth are 16-bit. Any
  // other value writes the 40-byte fields and pads up to the given size.
  std::uint32_t headerBytes = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t bits = 8;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;  // red, green, blue
  std::vector<std::uint32_t> table;  // 0xRRGGBB
  std::uint32_t coloursUsed = 0;
  // Stored after the table exactly as given, so each case supplies rows already padded to a
  // multiple of 4 bytes.
  ByteBuffer pixels;

  ByteBuffer build() const {
    FileBytes info;
    if (headerBytes == 12) {
      info.le32({12}).le16({static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1, bits});
    } else {
      // Width and height go in as 32-bit two's complement, so a negative height, which marks
      // top-down rows, survives. The image size field is the pixel byte count, and 2835 fills both
      // resolution fields.
      info.le32({headerBytes, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
          .le16({1, bits})
          .le32({compression, static_cast<std::uint32_t>(pixels.size()), 2835, 2835, coloursUsed, 0});
      if (headerBytes >= 52 || compression == 3) {
        for (std::uint32_t mask : masks) info.le32({mask});
      }
      // Pads from what was written up to the declared size. A 124-byte header without masks gets
      // 84 zero bytes, while 56 with four masks gets none.
      if (headerBytes > 40) info.zeros(headerBytes - info.size());
    }
    for (std::uint32_t colour : table) {
      // Table entries are stored blue, green, red, with a fourth zero byte except in the core
      // header's 3-byte entries.
      info.u8({colour & 0xFF, colour >> 8 & 0xFF, colour >> 16});
      if (headerBytes != 12) info.u8({0});
    }
    FileBytes file;
    // Pixels start after the 14-byte file header, the information header and the table. The file
    // header holds the total size, a zero reserved word and this offset.
    const auto offset = static_cast<std::uint32_t>(14 + info.size());
    file.text("BM").le32({static_cast<std::uint32_t>(offset + pixels.size()), 0, offset});
    file.bytes.insert(file.bytes.end(), info.bytes.begin(), info.bytes.end());
    file.bytes.insert(file.bytes.end(), pixels.begin(), pixels.end());
    return file.bytes;
  }
};

struct ReaderCase {
  const char* name;
  BmpFixture fixture;
  std::uint32_t bits;                    // delivered
  std::vector<std::uint32_t> colours;    // top-down, 0xRRGGBB
};

class BmpReaderVariants : public ::testing::TestWithParam<ReaderCase> {};

// Probe and reader must agree on size and depth. Colours are compared top-down as 0xRRGGBB,
// whatever the stored row order.
TEST_P(BmpReaderVariants, DeliverTheirPixelsAtTheDepthTheProbeReports) {
  const ReaderCase& c = GetParam();
  const ByteBuffer file = c.fixture.build();
  StillProbe probe;
  ASSERT_EQ(probeBmp(file, probe), 0) << stillReason();
  ImageDescriptor image;
  ASSERT_EQ(readBmp(file, image, nullptr), 0) << stillReason();
  EXPECT_EQ(probe.bits, c.bits);
  EXPECT_EQ(image.bits(), c.bits);
  EXPECT_EQ(image.width(), probe.width);
  EXPECT_EQ(image.height(), probe.height);
  EXPECT_EQ(testing::coloursOf(image), c.colours);
}

// Fixture fields run in this order: header size, width, height, depth, compression, masks, table,
// colours used, pixels. In OneBitBottomUp the first stored row, 0xA0 (pixels 1 0 1), is the bottom
// one, so the expected list starts 0 1 0 from 0x40. 32-bit and bit-field pixels come out at 24
// bits, while 16 bits without bit fields stays 555. With colours used set to 16 but only two table
// entries before the pixel offset, indices 2 and 3 come out black.
INSTANTIATE_TEST_SUITE_P(
    Headers, BmpReaderVariants,
    ::testing::Values(
        ReaderCase{"Header124TopDown24Bit",
                   {124, 2, -2, 24, 0, {}, {}, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
                   24,
                   {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
        ReaderCase{"Header108BitFields565",
                   {108, 4, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, 0, {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x10, 0x04}},
                   24,
                   // 5-6-5 widened by rounding v × 255 / max: green 32 of 63 is 130, blue 16 of 31 is 132.
                   {0xFFFFFF, 0xFF0000, 0x00FF00, 0x008284}},
        ReaderCase{"Header40BitFields32BitMasksAfterTheHeader",
                   {40, 2, 1, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, {}, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
                   24,
                   {0x010203, 0x050607}},
        ReaderCase{"Header56Rgb32Bit", {56, 1, 1, 32, 0, {0, 0, 0, 0xFF000000}, {}, 0, {1, 2, 3, 4}}, 24, {0x030201}},
        ReaderCase{"Header52Rgb16BitStays555",
                   {52, 2, 1, 16, 0, {0, 0, 0}, {}, 0, {0x1F, 0x00, 0x00, 0x7C}},
                   16,
                   {0x0000FF, 0xFF0000}},
        ReaderCase{"CoreHeaderThreeByteTable", {12, 3, 1, 8, 0, {}, {0x102030, 0x405060}, 0, {1, 0, 1, 0}}, 8,
                   {0x405060, 0x102030, 0x405060}},
        ReaderCase{"ColoursUsedBoundedByThePixelOffset",
                   {40, 4, 1, 4, 0, {}, {0x111111, 0x222222}, 16, {0x01, 0x23, 0, 0}},
                   4,
                   {0x111111, 0x222222, 0x000000, 0x000000}},
        ReaderCase{"OneBitBottomUp", {40, 3, 2, 1, 0, {}, {0x000000, 0xFFFFFF}, 0, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}}, 1,
                   {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BmpReader, RefusesMalformedAndUnsupportedHeaders) {
  // At 2 by 2 and 24 bits, each 6-byte row is padded to 8, giving 16 pixel bytes. Each case
  // damages one field of a copy.
  BmpFixture valid{40, 2, 2, 24, 0, {}, {}, 0, ByteBuffer(16, 0)};
  struct Case {
    const char* name;
    void (*damage)(BmpFixture&);
    int code;
  };
  // Cutting the pixels to 9 bytes leaves less than two rows. 32768 × 4097 exceeds 2^27 pixels, and
  // INT32_MIN has no positive counterpart in 32 bits.
  const Case cases[] = {
      {"header size 64", [](BmpFixture& f) { f.headerBytes = 64; }, kStillUnsupported},
      {"depth 2", [](BmpFixture& f) { f.bits = 2; }, kStillUnsupported},
      {"RLE8 on 24 bits", [](BmpFixture& f) { f.compression = 1; }, kStillUnsupported},
      {"zero width", [](BmpFixture& f) { f.width = 0; }, kStillBadFile},
      {"width 32769", [](BmpFixture& f) { f.width = 32769; }, kStillTooLarge},
      {"2^27 + 1 pixels", [](BmpFixture& f) { f.width = 32768, f.height = 4097; }, kStillTooLarge},
      {"smallest negative height", [](BmpFixture& f) { f.height = INT32_MIN; }, kStillTooLarge},
      {"rows missing", [](BmpFixture& f) { f.pixels.resize(9); }, kStillBadFile},
  };
  for (const Case& c : cases) {
    BmpFixture fixture = valid;
    c.damage(fixture);
    ImageDescriptor image;
    EXPECT_EQ(readBmp(fixture.build(), image, nullptr), c.code) << c.name;
  }
  ByteBuffer offsetPastEnd = valid.build();
  // Byte 10 is the low byte of the pixel offset, and 0xFF puts the offset past the 70-byte file.
  offsetPastEnd[10] = 0xFF;
  ImageDescriptor image;
  EXPECT_EQ(readBmp(offsetPastEnd, image, nullptr), kStillBadFile);
}

// Rows from the bottom, 4 pixels wide, 3 high, prefilled with 0xEE.
std::vector<std::uint8_t> decodeOntoFilled(const ByteBuffer& codes, std::uint32_t bits) {
  std::vector<std::uint8_t> rows(3 * 4, 0xEE);
  // Each row is 4 bytes, holding 4 pixels at 8 bits or 8 pixels at 4 bits.
  const RlePicture picture{rows.data(), 4, bits == 8 ? 4u : 8u, 3};
  bits == 8 ? decodeRle8(codes, picture) : decodeRle4(codes, picture);
  return rows;
}

TEST(BmpRle, Rle8RunsAbsoluteStretchesDeltaAndEndCodes) {
  const ByteBuffer codes = {
      6, 7,              // a run past the row's end: 4 pixels kept
      0, 0,              // end of line
      0, 3, 1, 2, 3, 0,  // absolute stretch with its padding byte
      0, 2, 0, 1,        // delta: one row up, same column
      1, 9,              //
      0, 1,              // end of picture
      2, 5,              // after the end: ignored
  };
  // The run fills row 0 with four 7s, and end of line moves to row 1, column 0. The stretch writes
  // 1 2 3, the delta moves from column 3 up to row 2, and 9 lands at its column 3.
  const std::vector<std::uint8_t> expected = {7, 7, 7, 7, 1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 9};
  EXPECT_EQ(decodeOntoFilled(codes, 8), expected);
}

TEST(BmpRle, Rle4TakesHighThenLowHalves) {
  // Eight 4-bit pixels a row (4 bytes).
  const ByteBuffer codes = {
      9, 0x12,              // 8 pixels 1 2 1 2 ..., the ninth dropped
      0, 0,                 //
      0, 3, 0x34, 0x50,     // absolute: 3 4 5, two bytes, no padding
      0, 2, 4, 1,           // delta: 4 right, one row up: column 7
      1, 0x90,              //
      0, 1,
  };
  // A 4-bit pixel written into half a byte leaves the other half's 0xE, as in 0x5E after pixel 5
  // and 0xE9 at column 7.
  const std::vector<std::uint8_t> expected = {0x12, 0x12, 0x12, 0x12, 0x34, 0x5E, 0xEE, 0xEE,
                                              0xEE, 0xEE, 0xEE, 0xE9};
  EXPECT_EQ(decodeOntoFilled(codes, 4), expected);
}

TEST(BmpRle, StopsAtTheRowAboveThePicture) {
  const ByteBuffer codes = {0, 2, 0, 3, 4, 1, 0, 0, 4, 2};  // delta past the top, then runs
  const std::vector<std::uint8_t> untouched(12, 0xEE);
  // The end of line between the runs only moves further up, so neither run lands in the 3-row
  // buffer.
  EXPECT_EQ(decodeOntoFilled(codes, 8), untouched);
}

// Up to 8 bits the table has 2 to the power of the depth entries, 4 bytes each, so the offset is
// 14 + 40 + 4 × entries: 54 + 1024 = 1078 at 8 bits. The fields read are file size at 2, offset at
// 10, compression at 30, and the two colour counts at 46 and 50.
TEST(BmpWriter, PixelOffsetAndColourCountFollowTheDepth) {
  const struct {
    std::uint32_t bits;
    std::uint32_t offset;
    std::uint32_t entries;
  } cases[] = {{1, 62, 2}, {4, 118, 16}, {8, 1078, 256}, {16, 54, 0}, {24, 54, 0}, {32, 54, 0}};
  for (const auto& c : cases) {
    const ImageDescriptor image = testing::variedPicture(5, 3, c.bits);
    ByteBuffer file;
    ASSERT_EQ(encodeBmp(image, 0, file), 0);
    const ByteView view{file};
    EXPECT_EQ(view.le32(10), c.offset) << c.bits;
    EXPECT_EQ(view.le32(2), file.size()) << c.bits;
    EXPECT_EQ(view.le32(2), c.offset + 3 * paddedRowBytes(5, c.bits)) << c.bits;
    EXPECT_EQ(view.le32(30), 0u) << c.bits;
    EXPECT_EQ(view.le32(46), c.entries) << c.bits;
    EXPECT_EQ(view.le32(50), c.entries) << c.bits;
  }
}

TEST(BmpWriter, EveryDepthAndCodingReadsBack) {
  for (std::uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
    for (std::int32_t option : {0, 1}) {
      // Option 1 is RLE8, tried only on 8-bit pictures, and shows as compression 1.
      if (option != 0 && bits != 8) continue;
      const ImageDescriptor image = testing::variedPicture(37, 9, bits);
      ByteBuffer file;
      ASSERT_EQ(encodeBmp(image, option, file), 0);
      EXPECT_EQ(ByteView{file}.le32(30), option ? 1u : 0u);
      ImageDescriptor back;
      ASSERT_EQ(readBmp(file, back, nullptr), 0) << stillReason();
      EXPECT_EQ(back.bits(), bits == 32 ? 24u : bits);
      EXPECT_EQ(testing::coloursOf(back), testing::coloursOf(image)) << bits << " bits, option " << option;
    }
  }
}

TEST(BmpWriter, WritesTheRectangleOnly) {
  ImageDescriptor image = testing::variedPicture(9, 6, 4);
  image.rect = {1, 2, 6, 4};  // an odd left edge splits the stored bytes
  ByteBuffer file;
  ASSERT_EQ(encodeBmp(image, 0, file), 0);
  ImageDescriptor back;
  ASSERT_EQ(readBmp(file, back, nullptr), 0);
  ASSERT_EQ(back.width(), 6u);
  ASSERT_EQ(back.height(), 3u);
  for (std::uint32_t y = 0; y < 3; ++y) {
    // Pixel (x, y) of the 6 by 3 result is pixel (x + 1, y + 2) of the source.
    for (std::uint32_t x = 0; x < 6; ++x) EXPECT_EQ(indexAt(back, x, y), indexAt(image, x + 1, y + 2));
  }
}

TEST(BmpWriter, RefusalsLeaveTheExistingFileAsItWas) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("kept.bmp");
  zet::testing::writeFile(name, "old");
  ImageDescriptor image = testing::variedPicture(4, 4, 24);
  EXPECT_EQ(writeBmp(name.c_str(), image, 1), kStillRefused);  // RLE8 of a 24-bit picture
  image.rect.right = 4;
  EXPECT_EQ(writeBmp(name.c_str(), image, 0), kStillRefused);
  // Neither refusal changes the existing file's contents.
  EXPECT_EQ(zet::testing::readFile(name), "old");
  EXPECT_EQ(writeBmp(dir.file("missing-folder/x.bmp").c_str(), testing::variedPicture(4, 4, 8), 0), kStillWriteFailed);
  // Only the kept file remains, so the failed and refused writes leave no other file in the
  // folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace zet::still
