/*
 * Tests the PCX reader and writer, mostly with files built byte by byte by pcxFile: a 128-byte
 * header followed by whatever run-coded data a test supplies. Reader cases trace how 2-bit pixels
 * and bit planes widen to a 4-bit index, how three 8-bit planes become 24-bit colour, how runs
 * cross plane and line boundaries, where an 8-bit palette comes from, and which headers are
 * refused. Writer cases read the output back at fixed header offsets, check the trailing palette
 * and the run coding, and round-trip 1-, 4- and 8-bit pictures through readPcx.
 */
#include <gtest/gtest.h>

#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/pcx.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

using testing::FileBytes;

// A 128-byte header with a window of width × height at (0, 0), the first
// header palette entries, then the coded data as given.
ByteBuffer pcxFile(std::uint32_t bits, std::uint32_t planes, std::uint32_t width, std::uint32_t height,
                   std::uint32_t lineBytes, const std::vector<std::uint32_t>& palette, const ByteBuffer& data) {
  // The header is written in this order: manufacturer, version 5, encoding 1 and bits at offsets
  // 0–3; window edges and a 72 × 72 resolution as little-endian words at 4–15; sixteen palette
  // colours at 16–63; a reserved byte and the plane count at 64–65; bytes per line and palette
  // type 1 at 66–69; then zero padding up to 128.
  FileBytes file;
  file.u8({10, 5, 1, bits}).le16({0, 0, width - 1, height - 1, 72, 72});
  for (std::uint32_t i = 0; i < 16; ++i) {
    const std::uint32_t colour = i < palette.size() ? palette[i] : 0;
    // Each 0xRRGGBB value splits into red, green and blue bytes; entries past the given palette
    // stay black.
    file.u8({colour >> 16, colour >> 8 & 0xFF, colour & 0xFF});
  }
  file.u8({0, planes}).le16({lineBytes, 1}).zeros(58);
  // The data goes in unchanged, so a test must code any byte of 0xC0 or above itself, as a run of
  // one (0xC1 followed by the byte).
  file.bytes.insert(file.bytes.end(), data.begin(), data.end());
  return file.bytes;
}

TEST(PcxReader, TwoBitPixelsBecomeFourBitWithTheHeaderPalette) {
  // 5 pixels 0 1 2 3 2 in two bytes: 00 01 10 11, 10 000000.
  const ByteBuffer file = pcxFile(2, 1, 5, 1, 2, {0x000000, 0x00FFFF, 0xFF00FF, 0xFFFFFF}, {0x1B, 0x80});
  StillProbe probe;
  // The probe already reports the widened depth of 4, not the 2 bits stored in the header.
  ASSERT_EQ(probePcx(file, probe), 0);
  EXPECT_EQ(probe.bits, 4u);
  ImageDescriptor image;
  ASSERT_EQ(readPcx(file, image, nullptr), 0) << stillReason();
  EXPECT_EQ(image.bits(), 4u);
  const std::vector<std::uint32_t> expected = {0x000000, 0x00FFFF, 0xFF00FF, 0xFFFFFF, 0xFF00FF};
  EXPECT_EQ(testing::coloursOf(image), expected);
}

TEST(PcxReader, BitPlanesMakeTheIndexFromPlaneZeroUp) {
  // Three planes of one byte per line: pixel x takes bit x of planes 0, 1, 2.
  std::vector<std::uint32_t> palette(8);
  for (std::uint32_t i = 0; i < 8; ++i) palette[i] = i * 0x111111;
  // Pixel 0 has bits 0, 0, 1 in planes 0, 1, 2 and gets index 4; pixel 3 has 1, 1, 1 and gets 7.
  // So plane 0 gives the lowest index bit, and pixels are read from the top bit of each byte.
  const ByteBuffer file = pcxFile(1, 3, 4, 1, 1, palette, {0x50, 0x30, 0xC1, 0xF0});  // 0xF0 coded as a run of one
  ImageDescriptor image;
  ASSERT_EQ(readPcx(file, image, nullptr), 0) << stillReason();
  EXPECT_EQ(image.bits(), 4u);
  const std::vector<std::uint32_t> expected = {4 * 0x111111, 5 * 0x111111, 6 * 0x111111, 7 * 0x111111};
  EXPECT_EQ(testing::coloursOf(image), expected);
}

TEST(PcxReader, RunsContinueAcrossPlanesAndLines) {
  // 8 bits in 3 planes, 2 pixels in lines of 2 bytes, 2 rows: the run of
  // 0x20 ends row 0 and starts row 1.
  const ByteBuffer file = pcxFile(8, 3, 2, 2, 2, {}, {0xC5, 0x10, 0xC5, 0x20, 0xC2, 0x30});
  ImageDescriptor image;
  ASSERT_EQ(readPcx(file, image, nullptr), 0) << stillReason();
  EXPECT_EQ(image.bits(), 24u);
  // Row 0 reads 10 10 | 10 10 | 10 20 as its red, green and blue planes. Row 1 reads 20 20 | 20 20
  // | 30 30.
  const std::vector<std::uint32_t> expected = {0x101010, 0x101020, 0x202030, 0x202030};
  EXPECT_EQ(testing::coloursOf(image), expected);
}

TEST(PcxReader, EightBitsTakeTheTrailingPalette) {
  FileBytes palette;
  // The value 12 marks the start of the palette; index i holds red i, green 255 − i and blue 7.
  palette.u8({12});
  for (std::uint32_t i = 0; i < 256; ++i) palette.u8({i, 255 - i, 7});
  // 200 is above 0xC0, so it is coded as a run of one. Index 3 gives (3, 252, 7) and index 200
  // gives (200, 55, 7).
  ByteBuffer file = pcxFile(8, 1, 2, 1, 2, {}, {3, 0xC1, 200});
  file.insert(file.end(), palette.bytes.begin(), palette.bytes.end());
  ImageDescriptor image;
  ASSERT_EQ(readPcx(file, image, nullptr), 0) << stillReason();
  const std::vector<std::uint32_t> expected = {0x03FC07, 0xC83707};
  EXPECT_EQ(testing::coloursOf(image), expected);
}

TEST(PcxReader, RefusesMalformedHeadersAndShortData) {
  const struct {
    const char* name;
    ByteBuffer file;
    int code;
  } cases[] = {
      {"manufacturer 11", [] { ByteBuffer f = pcxFile(8, 1, 2, 1, 2, {}, {1, 2}); f[0] = 11; return f; }(), kStillBadFile},
      {"4 bits in 2 planes", pcxFile(4, 2, 2, 1, 2, {}, {1, 2, 3, 4}), kStillUnsupported},
      {"no planes", pcxFile(1, 0, 2, 1, 2, {}, {1, 2}), kStillUnsupported},
      {"line shorter than the window", pcxFile(8, 1, 3, 1, 2, {}, {1, 2, 3}), kStillBadFile},
      {"window of 40000", pcxFile(8, 1, 40000, 1, 40000, {}, {}), kStillTooLarge},
      {"data ends early", pcxFile(8, 1, 2, 2, 2, {}, {1, 2, 0xC3}), kStillBadFile},
  };
  // Two bytes per line cannot hold three 8-bit pixels. In the last case, two rows of two bytes
  // need four, but the run byte 0xC3 has no value after it.
  for (const auto& c : cases) {
    ImageDescriptor image;
    EXPECT_EQ(readPcx(c.file, image, nullptr), c.code) << c.name;
  }
  // Offsets 4 and 8 hold the low bytes of the left and right window edges; a left edge past the
  // right one is refused.
  ByteBuffer reversed = pcxFile(8, 1, 2, 1, 2, {}, {1, 2});
  reversed[4] = 1;  // left edge 1, right edge 0
  reversed[8] = 0;
  ImageDescriptor image;
  EXPECT_EQ(readPcx(reversed, image, nullptr), kStillBadFile);
}

TEST(PcxWriter, EightBitPictureEndsWithMarkAndFullPalette) {
  ImageDescriptor image = testing::variedPicture(5, 3, 8);
  ByteBuffer file;
  ASSERT_EQ(encodePcx(image, file), 0);
  const ByteView view{file};
  EXPECT_EQ(view.u8(0), 10);
  EXPECT_EQ(view.u8(1), 5);  // version with a palette
  EXPECT_EQ(view.u8(2), 1);
  EXPECT_EQ(view.u8(3), 8);
  EXPECT_EQ(view.le16(8), 4);  // window right edge
  // The writer stores 640 and 480 in the two words where pcxFile puts the 72 resolution values.
  EXPECT_EQ(view.le16(12), 640);
  EXPECT_EQ(view.le16(14), 480);
  EXPECT_EQ(view.u8(65), 1);
  EXPECT_EQ(view.le16(66), 6);  // 5 bytes rounded up to even
  EXPECT_EQ(view.le16(68), 1);
  // Offset 16 is the red byte of the first header palette colour.
  EXPECT_EQ(view.u8(16), image.colours[0].red);
  ASSERT_GT(file.size(), 128 + 769u);
  // The file ends with the mark 12 followed by 256 three-byte colours, 769 bytes in all.
  EXPECT_EQ(view.u8(file.size() - 769), 12);
  const ColourEntry& last = image.colours[255];
  EXPECT_EQ(ByteBuffer(file.end() - 3, file.end()), (ByteBuffer{last.red, last.green, last.blue}));
}

TEST(PcxWriter, VersionAndTrailerFollowTheColourTable) {
  ImageDescriptor oneBit = testing::variedPicture(9, 2, 1);
  ByteBuffer file;
  ASSERT_EQ(encodePcx(oneBit, file), 0);
  EXPECT_EQ(file[1], 5);
  // Nine 1-bit pixels fill two bytes, which is already even.
  EXPECT_EQ(ByteView{file}.le16(66), 2);
  // With no colours in use, the writer falls back to version 3 and leaves out the trailing
  // palette.
  oneBit.coloursInUse = 0;
  file.clear();
  ASSERT_EQ(encodePcx(oneBit, file), 0);
  EXPECT_EQ(file[1], 3);  // no colour table
  EXPECT_LT(file.size(), 128 + 769u);  // no trailing palette
}

TEST(PcxWriter, CodesBytesThatLookLikeRunsAsRunsOfOne) {
  ImageDescriptor image;
  ASSERT_EQ(createImage(image, 4, 1, 8), 0);
  const std::uint8_t row[] = {0xC5, 7, 7, 1};
  std::copy(std::begin(row), std::end(row), image.row(0));
  image.coloursInUse = 256;
  ByteBuffer file;
  ASSERT_EQ(encodePcx(image, file), 0);
  // 0xC5 would read as a run count, so it becomes 0xC1 0xC5. The pair of 7s becomes the run 0xC2
  // 7, and 1 stays a literal, all starting right after the 128-byte header.
  EXPECT_EQ(ByteBuffer(file.begin() + 128, file.begin() + 133), (ByteBuffer{0xC1, 0xC5, 0xC2, 7, 1}));
}

TEST(PcxWriter, RoundTripsAndRefusesDeepPictures) {
  // A width of 67 gives odd line lengths at 1 and 8 bits (9 and 67 bytes), which the writer pads
  // to even. The colours match only if the reader skips those pad bytes.
  for (std::uint32_t bits : {1u, 4u, 8u}) {
    ImageDescriptor image = testing::variedPicture(67, 5, bits);
    ByteBuffer file;
    ASSERT_EQ(encodePcx(image, file), 0);
    ImageDescriptor back;
    ASSERT_EQ(readPcx(file, back, nullptr), 0) << stillReason();
    EXPECT_EQ(back.bits(), bits);
    EXPECT_EQ(testing::coloursOf(back), testing::coloursOf(image)) << bits;
  }
  for (std::uint32_t bits : {16u, 24u, 32u}) {
    ByteBuffer file;
    EXPECT_EQ(encodePcx(testing::variedPicture(4, 4, bits), file), kStillRefused) << bits;
  }
}

}  // namespace
}  // namespace zet::still
