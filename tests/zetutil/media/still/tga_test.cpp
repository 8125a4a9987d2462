/*
 * Tests the TGA reader and writer. Hand-built files of each image type the reader takes must probe
 * and read to given colours, depths and alpha, and malformed or unsupported headers must fail with
 * their codes. The writer's header, identification field, footer, run packets, round trip and
 * refused depths are checked byte by byte. Test files come from tgaFile, which lays down the
 * header fields in order, followed by a three-byte identification text, the colour map and the
 * pixels.
 */
#include <gtest/gtest.h>

#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tga.h"

namespace zet::still {
namespace {

using testing::FileBytes;

// An 18-byte header with a 3-byte identification field, then the colour
// map and the pixel data as given.
ByteBuffer tgaFile(std::uint32_t type, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                   std::uint32_t descriptor, const ByteBuffer& pixels, std::uint32_t mapFirst = 0,
                   std::uint32_t mapLength = 0, std::uint32_t mapBits = 0, const ByteBuffer& map = {}) {
  // Header fields in TGA order: identification length 3, colour-map type (1 only when mapLength is
  // non-zero), image type, map first index and length, and map entry bits. Then come x and y
  // origin (both 0), width, height, pixel depth and descriptor, with the 16-bit fields
  // little-endian.
  FileBytes file;
  file.u8({3, mapLength ? 1u : 0u, type}).le16({mapFirst, mapLength}).u8({mapBits});
  file.le16({0, 0, width, height}).u8({depth, descriptor}).text("id!");
  file.bytes.insert(file.bytes.end(), map.begin(), map.end());
  file.bytes.insert(file.bytes.end(), pixels.begin(), pixels.end());
  return file.bytes;
}

using testing::ReaderCase;

class TgaReaderVariants : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(TgaReaderVariants, DeliverTheirPixelsAtTheDepthTheProbeReports) {
  testing::expectReadsAsDescribed(probeTga, readTga, GetParam());
}

// Worked example, the first case: 0x801F, 0x7C00, 0x03E0 and 0xFFFF read as 5-bit fields give
// blue, red, green and white. Descriptor 1 leaves the rows bottom-up, so the file's second row,
// green and white, comes first. Descriptor 0x10 flips columns and 0x20 puts the top row first. In
// the colour-map case, indices 5 and 6 count from the map's first index 5, so 6 picks 0x605040;
// right-to-left order puts it on the left.
INSTANTIATE_TEST_SUITE_P(
    Types, TgaReaderVariants,
    ::testing::Values(
        // Bottom-up rows: the file's first row is the picture's last.
        ReaderCase{"Uncompressed16BitBottomUp", tgaFile(2, 2, 2, 16, 1, {0x1F, 0x80, 0x00, 0x7C, 0xE0, 0x03, 0xFF, 0xFF}),
                   16, {0x00FF00, 0xFFFFFF, 0x0000FF, 0xFF0000}, {}},
        // A run packet running on from the first row into the second.
        ReaderCase{"RunLength15BitPacketsCrossRows",
                   tgaFile(10, 2, 2, 15, 0x20, {0x82, 0x00, 0x7C, 0x00, 0x1F, 0x00}), 16,
                   {0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF}, {}},
        ReaderCase{"Uncompressed32BitWithEightAttributeBitsHasAlpha",
                   tgaFile(2, 2, 1, 32, 0x28, {1, 2, 3, 200, 4, 5, 6, 7}), 24, {0x030201, 0x060504}, {200, 7}},
        ReaderCase{"Uncompressed32BitWithoutAttributeBitsHasNoAlpha", tgaFile(2, 1, 1, 32, 0x20, {1, 2, 3, 200}), 24,
                   {0x030201}, {}},
        ReaderCase{"ColourMapFromItsFirstIndexRightToLeft",
                   tgaFile(1, 2, 1, 8, 0x30, {5, 6}, 5, 2, 24, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}), 8,
                   {0x605040, 0x302010}, {}},
        ReaderCase{"RunLengthColourMapWith16BitEntries",
                   tgaFile(9, 3, 1, 8, 0x20, {0x01, 0, 1, 0x80, 0}, 0, 2, 16, {0x00, 0x7C, 0xE0, 0x03}), 8,
                   {0xFF0000, 0x00FF00, 0xFF0000}, {}},
        ReaderCase{"RunLengthGrey", tgaFile(11, 3, 1, 8, 0x20, {0x82, 0x40}), 8, {0x404040, 0x404040, 0x404040}, {}},
        ReaderCase{"Uncompressed24BitRightToLeftBottomUp", tgaFile(2, 2, 2, 24, 0x10, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
                   24, {0x040404, 0x030303, 0x020202, 0x010101}, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Short pixels hold 11 bytes where 2 × 2 × 3 = 12 are needed. Short packets give a run of two,
// then a literal packet of two pixels with only one byte left. The last case's map of 100
// three-byte entries needs 300 bytes, but 30 are given.
TEST(TgaReader, RefusesWhatIsNoTgaAndTruncatedPixels) {
  const struct {
    const char* name;
    ByteBuffer file;
    int code;
  } cases[] = {
      {"type 0", tgaFile(0, 2, 2, 24, 0, ByteBuffer(12)), kStillBadFile},
      {"type 32", tgaFile(32, 2, 2, 24, 0, ByteBuffer(12)), kStillBadFile},
      {"mapped without a map", tgaFile(1, 2, 2, 8, 0, ByteBuffer(4)), kStillUnsupported},
      {"true colour of 8 bits", tgaFile(2, 2, 2, 8, 0, ByteBuffer(4)), kStillUnsupported},
      {"zero height", tgaFile(2, 2, 0, 24, 0, {}), kStillBadFile},
      {"40000 wide", tgaFile(2, 40000, 1, 24, 0, {}), kStillTooLarge},
      {"short pixels", tgaFile(2, 2, 2, 24, 0, ByteBuffer(11)), kStillBadFile},
      {"short packets", tgaFile(10, 2, 2, 24, 0, {0x81, 1, 2, 3, 0x01, 4}), kStillBadFile},
      {"map past the end", tgaFile(1, 1, 1, 8, 0, {}, 0, 100, 24, ByteBuffer(30)), kStillBadFile},
  };
  for (const auto& c : cases) {
    ImageDescriptor image;
    EXPECT_EQ(readTga(c.file, image, nullptr), c.code) << c.name;
  }
}

// Expected header: a 46-byte identification field, no colour map, type 10 for the run-length
// option and 2 otherwise, width 3, height 2, depth 24, and descriptor 0, so rows are bottom-up.
// The 12-byte text plus 34 zeros fill the field, so pixels start at byte 64. The last 26 bytes are
// the TGA 2.0 footer: two zero offsets and the signature. Uncompressed, 3 × 2 × 3 = 18 pixel bytes
// make the file 108 bytes.
TEST(TgaWriter, HeaderIdentificationAndFooter) {
  const ImageDescriptor image = testing::variedPicture(3, 2, 24);
  for (std::int32_t option : {0, 1}) {
    ByteBuffer file;
    ASSERT_EQ(encodeTga(image, option, file), 0);
    const ByteView view{file};
    const ByteBuffer head(file.begin(), file.begin() + 18);
    const ByteBuffer expectedHead = {46, 0, static_cast<std::uint8_t>(option ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     3, 0, 2, 0, 24, 0};
    EXPECT_EQ(head, expectedHead);
    EXPECT_EQ(std::string(file.begin() + 18, file.begin() + 30), "ZetVideo 0.1");
    EXPECT_EQ(ByteBuffer(file.begin() + 30, file.begin() + 64), ByteBuffer(34, 0));
    const std::string footer(file.end() - 26, file.end());
    EXPECT_EQ(footer, std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0'));
    if (option == 0) {
      EXPECT_EQ(file.size(), 64 + 18 + 26u);
      EXPECT_EQ(view.u8(64), image.row(1)[0]);  // bottom row first
    }
  }
}

// Packets lie between byte 64 and the footer. The pixels 1,1,1 form run packet 0x82, the high bit
// plus count − 1. The remaining 2,3,3,4 become one literal packet 0x03 of four pixels, so the pair
// of 3s is not run-coded.
TEST(TgaWriter, RunsOfThreeOrMoreBecomeRunPacketsAndShorterOnesStayLiteral) {
  ImageDescriptor image;
  ASSERT_EQ(createImage(image, 7, 1, 24), 0);
  const std::uint8_t values[] = {1, 1, 1, 2, 3, 3, 4};
  for (std::uint32_t x = 0; x < 7; ++x) std::fill_n(image.row(0) + 3 * x, 3, values[x]);
  ByteBuffer file;
  ASSERT_EQ(encodeTga(image, 1, file), 0);
  const ByteBuffer packets(file.begin() + 64, file.end() - 26);
  const ByteBuffer expected = {0x82, 1, 1, 1, 0x03, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4};
  EXPECT_EQ(packets, expected);
}

// A new image is all zeros. Each run header is 0x80 plus count − 1, so 128 pixels give 0xFF and
// the last 44 give 0xAB.
TEST(TgaWriter, PacketsHoldAtMost128Pixels) {
  ImageDescriptor image;
  ASSERT_EQ(createImage(image, 300, 1, 24), 0);  // one colour: runs of 128, 128 and 44
  ByteBuffer file;
  ASSERT_EQ(encodeTga(image, 1, file), 0);
  const ByteBuffer packets(file.begin() + 64, file.end() - 26);
  const ByteBuffer expected = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0x80 + 43, 0, 0, 0};
  EXPECT_EQ(packets, expected);
}

// A width of 131 exceeds one packet's 128 pixels, so every row needs more than one packet. Depths
// other than 24 are refused with kStillRefused, not converted.
TEST(TgaWriter, RoundTripsAndRefusesOtherDepths) {
  ImageDescriptor image = testing::variedPicture(131, 5, 24);
  for (std::int32_t option : {0, 1}) {
    ByteBuffer file;
    ASSERT_EQ(encodeTga(image, option, file), 0);
    ImageDescriptor back;
    ASSERT_EQ(readTga(file, back, nullptr), 0);
    EXPECT_EQ(testing::coloursOf(back), testing::coloursOf(image)) << option;
  }
  for (std::uint32_t bits : {1u, 4u, 8u, 16u, 32u}) {
    ByteBuffer file;
    EXPECT_EQ(encodeTga(testing::variedPicture(4, 4, bits), 1, file), kStillRefused) << bits;
  }
}

}  // namespace
}  // namespace zet::still
