/*
 * Tests the TIFF reader and writer on files built with TiffFixture. Byte orders, tiles, planar
 * strips, sample depths from 1 to 16 bits, palettes, extra samples and every supported compression
 * must probe and read to the given colours. Unsupported or damaged headers must fail identically
 * in probe and read with an exact reason, while damage inside strip data passes the probe and
 * fails only on reading. Writer tests parse the produced little-endian file with tagValues to
 * check each option's compression, the photometric choice, strip sizing and round trips.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "tests/zetutil/media/still/still_test_support.h"
#include "tests/zetutil/media/still/tiff_fixture.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tiff.h"
#include "zetutil/media/still/tiff_format.h"
#include "zetutil/media/still/tiff_lzw.h"

namespace zet::still {
namespace {

using testing::ReaderCase;
using testing::TiffFixture;

// The tags every picture needs; the caller adds its coding and blocks.
TiffFixture picture(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint32_t samples,
                    std::uint32_t photometric, bool bigEndian = false) {
  // Width is written as a long and the rest as shorts, so both types get read; BitsPerSample gets
  // one value per sample. No compression tag is set, and such files read as uncompressed, as the
  // layout cases show.
  TiffFixture file(bigEndian);
  file.field(tiff::kImageWidth, tiff::kTypeLong, {width})
      .shorts(tiff::kImageLength, {height})
      .shorts(tiff::kBitsPerSample, std::vector<std::uint32_t>(samples, bits))
      .shorts(tiff::kSamplesPerPixel, {samples})
      .shorts(tiff::kPhotometric, {photometric});
  return file;
}

ByteBuffer deflated(const ByteBuffer& bytes) {
  // compressBound sizes the buffer for the worst case, and size is cut afterwards to zlib's actual
  // output, which is zlib-wrapped deflate data.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  ByteBuffer out(size);
  EXPECT_EQ(compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())), Z_OK);
  out.resize(size);
  return out;
}

ByteBuffer lzw(const ByteBuffer& bytes) {
  // Uses the library's own encoder, so cases built with it check the decoder against that
  // encoder's output.
  ByteBuffer out;
  encodeTiffLzw(bytes, out);
  return out;
}

class TiffReaderVariants : public ::testing::TestWithParam<ReaderCase> {};

std::string nameOf(const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; }

TEST_P(TiffReaderVariants, DeliverTheirPixelsAtTheDepthTheProbeReports) {
  testing::expectReadsAsDescribed(probeTiff, readTiff, GetParam());
}

// RGB 3 × 2 in tiles of 2 × 2: the second tile's right column lies past
// the picture and is dropped.
ByteBuffer bigEndianTiles() {
  // Tiles go left to right: the first covers columns 0–1, the second column 2 plus a padding
  // column of 99s. So the top row reads 010203 and 040506 from tile one and 151617 from tile two,
  // and every 99 is dropped.
  return picture(3, 2, 8, 3, tiff::kRgb, true)
      .field(tiff::kTileWidth, tiff::kTypeLong, {2})
      .shorts(tiff::kTileLength, {2})
      .block({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
      .block({21, 22, 23, 99, 99, 99, 24, 25, 26, 99, 99, 99})
      .bytes();
}

// RGB 2 × 2 stored plane by plane, one row per strip.
ByteBuffer planarStrips() {
  // With planar configuration 2 and one row per strip, the strips run plane by plane, then row by
  // row. So pixel (0,0) takes 0x10, 0x20 and 0x30 from the first strip of each plane.
  return picture(2, 2, 8, 3, tiff::kRgb)
      .shorts(tiff::kPlanarConfiguration, {2})
      .shorts(tiff::kRowsPerStrip, {1})
      .block({0x10, 0x11}).block({0x12, 0x13})   // red
      .block({0x20, 0x21}).block({0x22, 0x23})   // green
      .block({0x30, 0x31}).block({0x32, 0x33})   // blue
      .bytes();
}

// 16-bit samples become round(v × 255 / 65535): 128 → 0, 129 → 1, 32768 → 128.
ByteBuffer rgb16(bool bigEndian) {
  // samples16 follows the fixture's byte order, so both orders must yield 0x000180 and 0xFF0100,
  // with 65535 → 255 and 257 → 1.
  TiffFixture file = picture(2, 1, 16, 3, tiff::kRgb, bigEndian);
  return file.block(file.samples16({128, 129, 32768, 65535, 257, 0})).bytes();
}

// A 4-bit palette: the 16-bit map entries scaled like samples.
ByteBuffer palette4() {
  // The map holds all 16 red entries, then green, then blue. Byte 0x1F gives indices 1 and 15. Red
  // 0x1111 scales to 17, green 65534 and 65520 round to 255, and blue 0x8080 to 128, hence
  // 0x11FF80 and 0xFFFF80.
  std::vector<std::uint32_t> map(48);
  for (std::uint32_t i = 0; i < 16; ++i) {
    map[i] = i * 0x1111;         // red i × 17
    map[16 + i] = 65535 - i;     // green 255
    map[32 + i] = 0x8080;        // blue 128
  }
  return picture(2, 1, 4, 1, tiff::kPalette).shorts(tiff::kColorMap, map).block({0x1F}).bytes();
}

// Group 3 with two-dimensional rows (T4Options 1): an end of line and a
// one-dimensional row (white 2, black 4, white 2), then an end of line and
// the same row coded against it (three vertical-0 codes).
ByteBuffer group3TwoDimensional() {
  return picture(8, 2, 1, 1, tiff::kBlackIsZero)
      .shorts(tiff::kCompression, {tiff::kCompressionCcittT4})
      .field(tiff::kT4Options, tiff::kTypeLong, {tiff::kT4TwoDimensional})
      .block({0x00, 0x1B, 0xB7, 0x00, 0x17})
      .bytes();
}

// Group 4: the first row by horizontal mode (white 2, black 4) and a
// vertical-0 code; the second, all white, by a pass over the row above's
// black run and a vertical-0 code.
ByteBuffer group4WithPass() {
  return picture(8, 2, 1, 1, tiff::kWhiteIsZero)
      .shorts(tiff::kCompression, {tiff::kCompressionCcittT6})
      .block({0x2E, 0xE3})
      .bytes();
}

// Modified Huffman rows (white 2, black 4, white 2; white 8), each from a
// byte boundary, stored with fill order 2: every byte's bits reversed.
ByteBuffer modifiedHuffmanReversed() {
  return picture(8, 2, 1, 1, tiff::kWhiteIsZero)
      .shorts(tiff::kCompression, {tiff::kCompressionCcittRle})
      .shorts(tiff::kFillOrder, {2})
      .block({0x6E, 0x07, 0x19})
      .bytes();
}

// 16-bit grey, big-endian, LZW with the horizontal predictor: each sample
// stored as the difference from its left neighbour.
ByteBuffer lzwPredicted16() {
  // Decoded samples are 1000, then 1000 + 64536 wrapping to 0, then 0 + 33000. Scaled to 8 bits
  // they give 4, 0 and 128, the colours 0x040404, 0 and 0x808080 of this file's case.
  TiffFixture file = picture(3, 1, 16, 1, tiff::kBlackIsZero, true);
  return file.shorts(tiff::kCompression, {tiff::kCompressionLzw})
      .shorts(tiff::kPredictor, {tiff::kPredictorHorizontal})
      .block(lzw(file.samples16({1000, 64536, 33000})))  // 1000, 65536 − 1000 → 0, then 33000
      .bytes();
}

// White and black as the CCITT fixtures' first row shows them.
constexpr std::uint32_t kW = 0xFFFFFF;
// Two white, four black, two white: the row the CCITT fixtures code, as read under WhiteIsZero.
const std::vector<std::uint32_t> kRunRow{kW, kW, 0, 0, 0, 0, kW, kW};
const std::vector<std::uint32_t> kWhiteRow(8, kW);

std::vector<std::uint32_t> twoRows(const std::vector<std::uint32_t>& first, const std::vector<std::uint32_t>& second) {
  std::vector<std::uint32_t> all = first;
  all.insert(all.end(), second.begin(), second.end());
  return all;
}

// XOR with 0xFFFFFF swaps black and white for the Group 3 file, whose BlackIsZero photometric
// turns its coded white runs black.
std::vector<std::uint32_t> inverted(std::vector<std::uint32_t> colours) {
  for (std::uint32_t& c : colours) c ^= 0xFFFFFF;
  return colours;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffReaderVariants,
    ::testing::Values(
        ReaderCase{"BigEndianTilesDropTheirPadding", bigEndianTiles(), 24,
                   {0x010203, 0x040506, 0x151617, 0x070809, 0x0A0B0C, 0x18191A}, {}},
        ReaderCase{"PlanarStripsGatherTheirPlanes", planarStrips(), 24, {0x102030, 0x112131, 0x122232, 0x132333}, {}},
        ReaderCase{"Rgb16BitLittleEndian", rgb16(false), 24, {0x000180, 0xFF0100}, {}},
        ReaderCase{"Rgb16BitBigEndian", rgb16(true), 24, {0x000180, 0xFF0100}, {}},
        ReaderCase{"PaletteThroughItsScaledMap", palette4(), 4, {0x11FF80, 0xFFFF80}, {}}),
    nameOf);

// Byte 0x1B holds the 2-bit samples 0, 1, 2 and 3, spread over 0..255 in steps of 0x55 and
// reported at 4 bits. Under WhiteIsZero, 0x0F 0x50 holds 0, 15 and 5, which become white, black
// and 255 − 85 = 0xAA. Of the 12-bit samples, 0x800 scales to 2048 × 255 / 4095 ≈ 127.6, hence
// 0x80.
INSTANTIATE_TEST_SUITE_P(
    Grey, TiffReaderVariants,
    ::testing::Values(
        ReaderCase{"TwoBitsAsFourWithFourLevels", picture(4, 1, 2, 1, tiff::kBlackIsZero).block({0x1B}).bytes(), 4,
                   {0, 0x555555, 0xAAAAAA, 0xFFFFFF}, {}},
        ReaderCase{"WhiteIsZeroTurnsTheLevels", picture(3, 1, 4, 1, tiff::kWhiteIsZero).block({0x0F, 0x50}).bytes(), 4,
                   {0xFFFFFF, 0, 0xAAAAAA}, {}},
        // 12-bit samples 0xFFF, 0x800, 0x001 packed across byte boundaries.
        ReaderCase{"TwelveBitsPackedAcrossBytes",
                   picture(3, 1, 12, 1, tiff::kBlackIsZero).block({0xFF, 0xF8, 0x00, 0x00, 0x10}).bytes(), 8,
                   {0xFFFFFF, 0x808080, 0}, {}},
        ReaderCase{"SixteenBitsLzwWithPredictor", lzwPredicted16(), 8, {0x040404, 0, 0x808080}, {}}),
    nameOf);

// ExtraSamples 2 marks unassociated alpha and 1 associated alpha; both come out as the alpha
// picture. The associated case's colours 50 and 60 come out as stored. Value 0 marks an
// unspecified sample, which gives no alpha.
INSTANTIATE_TEST_SUITE_P(
    ExtraSamples, TiffReaderVariants,
    ::testing::Values(
        ReaderCase{"RgbWithUnassociatedAlpha",
                   picture(2, 1, 8, 4, tiff::kRgb).shorts(tiff::kExtraSamples, {2}).block({1, 2, 3, 200, 4, 5, 6, 0}).bytes(),
                   24, {0x010203, 0x040506}, {200, 0}},
        ReaderCase{"GreyWithAssociatedAlpha",
                   picture(2, 1, 8, 2, tiff::kBlackIsZero).shorts(tiff::kExtraSamples, {1}).block({50, 255, 60, 128}).bytes(),
                   8, {0x323232, 0x3C3C3C}, {255, 128}},
        ReaderCase{"UnspecifiedExtraSampleIsNotAlpha",
                   picture(2, 1, 8, 4, tiff::kRgb).shorts(tiff::kExtraSamples, {0}).block({1, 2, 3, 200, 4, 5, 6, 0}).bytes(),
                   24, {0x010203, 0x040506}, {}}),
    nameOf);

// PackBits count 0xFE is −2, a run of three 7s, and 0x02 starts a literal of three bytes. The
// predictor adds each pixel's differences to its left neighbour channel by channel: 10 + 5 = 15,
// then 15 − 10 = 5.
INSTANTIATE_TEST_SUITE_P(
    Compressions, TiffReaderVariants,
    ::testing::Values(
        // A run of three, the no-op count −128, a literal of three.
        ReaderCase{"PackBits",
                   picture(6, 1, 8, 1, tiff::kBlackIsZero)
                       .shorts(tiff::kCompression, {tiff::kCompressionPackBits})
                       .block({0xFE, 7, 0x80, 0x02, 1, 2, 3})
                       .bytes(),
                   8, {0x070707, 0x070707, 0x070707, 0x010101, 0x020202, 0x030303}, {}},
        // Differences (10 20 30) (5 5 5) (−10 −20 −30) undone after inflating.
        ReaderCase{"OldDeflateCodeWithPredictor",
                   picture(3, 1, 8, 3, tiff::kRgb)
                       .shorts(tiff::kCompression, {tiff::kCompressionOldDeflate})
                       .shorts(tiff::kPredictor, {tiff::kPredictorHorizontal})
                       .block(deflated({10, 20, 30, 5, 5, 5, 246, 236, 226}))
                       .bytes(),
                   24, {0x0A141E, 0x0F1923, 0x050505}, {}},
        ReaderCase{"Deflate",
                   picture(2, 1, 8, 1, tiff::kBlackIsZero)
                       .shorts(tiff::kCompression, {tiff::kCompressionDeflate})
                       .block(deflated({9, 250}))
                       .bytes(),
                   8, {0x090909, 0xFAFAFA}, {}},
        ReaderCase{"Group3TwoDimensionalRows", group3TwoDimensional(), 1,
                   twoRows(inverted(kRunRow), inverted(kRunRow)), {}},
        ReaderCase{"Group4PassAndHorizontalModes", group4WithPass(), 1, twoRows(kRunRow, kWhiteRow), {}},
        ReaderCase{"ModifiedHuffmanInReversedFillOrder", modifiedHuffmanReversed(), 1, twoRows(kRunRow, kWhiteRow), {}}),
    nameOf);

// Every case must fail identically in probe and read, and the probe must already leave the exact
// reason. Changing the second byte to 'M' makes the byte-order mark IM. Setting byte 5 to 0x7F
// raises the little-endian directory offset to at least 32512, past the small file.
TEST(TiffReader, RefusesDamagedAndUnreadVariantsWithTheirReasons) {
  auto grey = [] { return picture(2, 1, 8, 1, tiff::kBlackIsZero); };
  const struct {
    const char* name;
    ByteBuffer file;
    int code;
    const char* reason;
  } cases[] = {
      {"BigTIFF", grey().version(tiff::kBigTiffVersion).block({1, 2}).bytes(), kStillUnsupported, "BigTIFF not supported"},
      {"JPEG", grey().shorts(tiff::kCompression, {tiff::kCompressionJpeg}).block({1, 2}).bytes(), kStillUnsupported,
       "JPEG-compressed TIFF not supported"},
      {"old JPEG", grey().shorts(tiff::kCompression, {tiff::kCompressionOldJpeg}).block({1, 2}).bytes(), kStillUnsupported,
       "JPEG-compressed TIFF not supported"},
      {"CMYK", picture(1, 1, 8, 4, tiff::kCmyk).block({1, 2, 3, 4}).bytes(), kStillUnsupported, "CMYK TIFF not supported"},
      {"YCbCr", picture(1, 1, 8, 3, tiff::kYCbCr).block({1, 2, 3}).bytes(), kStillUnsupported, "YCbCr TIFF not supported"},
      {"unknown compression", grey().shorts(tiff::kCompression, {34712}).block({1, 2}).bytes(), kStillUnsupported,
       "unknown TIFF compression"},
      {"float samples", grey().shorts(tiff::kSampleFormat, {3}).block({1, 2}).bytes(), kStillUnsupported,
       "TIFF samples that are not unsigned integers"},
      {"CCITT of 8 bits", grey().shorts(tiff::kCompression, {tiff::kCompressionCcittT6}).block({1, 2}).bytes(),
       kStillUnsupported, "CCITT coding of a picture that is not 1-bit"},
      {"predictor of 4-bit samples",
       picture(2, 1, 4, 1, tiff::kBlackIsZero).shorts(tiff::kCompression, {5}).shorts(tiff::kPredictor, {2}).block({1}).bytes(),
       kStillUnsupported, "unsupported TIFF predictor"},
      {"40000 wide", picture(40000, 1, 8, 1, tiff::kBlackIsZero).block({1}).bytes(), kStillTooLarge, "picture side above 32768"},
      {"tile above the limits", grey().field(tiff::kTileWidth, tiff::kTypeLong, {65536}).shorts(tiff::kTileLength, {16}).block({1}).bytes(),
       kStillTooLarge, "TIFF tiles above the picture limits"},
      {"not TIFF", [] { ByteBuffer f = picture(1, 1, 8, 1, 1).block({1}).bytes(); f[1] = 'M'; return f; }(), kStillBadFile,
       "not a TIFF file"},
      {"directory past the end", [] { ByteBuffer f = picture(1, 1, 8, 1, 1).block({1}).bytes(); f[5] = 0x7F; return f; }(),
       kStillBadFile, "TIFF directory past the file's end"},
      {"no photometric", TiffFixture{}.shorts(tiff::kImageWidth, {1}).shorts(tiff::kImageLength, {1}).block({1}).bytes(),
       kStillBadFile, "TIFF file without a photometric interpretation"},
      {"palette without its map", picture(2, 1, 8, 1, tiff::kPalette).block({1, 2}).bytes(), kStillBadFile,
       "TIFF palette picture without its colour map"},
      {"too few strip offsets", picture(2, 2, 8, 1, 1).shorts(tiff::kRowsPerStrip, {1}).block({1, 2}).bytes(), kStillBadFile,
       "too few TIFF strip or tile offsets"},
      {"zero rows per strip", grey().shorts(tiff::kRowsPerStrip, {0}).block({1, 2}).bytes(), kStillBadFile,
       "bad TIFF rows per strip"},
  };
  // With one row per strip, the two-row picture needs two strips but has one block and so one
  // offset. The 65536-wide tile is refused even though the picture is only 2 × 1.
  for (const auto& c : cases) {
    StillProbe probe;
    EXPECT_EQ(probeTiff(c.file, probe), c.code) << c.name;
    EXPECT_STREQ(stillReason(), c.reason) << c.name;
    ImageDescriptor image;
    EXPECT_EQ(readTiff(c.file, image, nullptr), c.code) << c.name;
  }
}

// Damage in the strips shows only when they are decoded: the probe
// accepts these files, the reader refuses them.
TEST(TiffReader, RefusesStripDataThatCannotFillItsRows) {
  // Compression 1 is none, 5 LZW, 8 deflate and 32773 PackBits, the standard TIFF codes.
  auto grey = [](std::uint32_t compression) {
    return picture(4, 2, 8, 1, tiff::kBlackIsZero).shorts(tiff::kCompression, {compression});
  };
  const struct {
    const char* name;
    ByteBuffer file;
    const char* reason;
  } cases[] = {
      {"strip past the end", grey(1).field(tiff::kStripOffsets, tiff::kTypeLong, {5000}).block(ByteBuffer(8)).bytes(),
       "TIFF strip or tile past the file's end"},
      {"uncompressed strip short", grey(1).block(ByteBuffer(7)).bytes(), "TIFF strip or tile data too short"},
      // 64 MiB of tile from four bytes is refused before the memory is taken.
      {"tile far beyond its data",
       grey(5).field(tiff::kTileWidth, tiff::kTypeLong, {8192}).shorts(tiff::kTileLength, {8192}).block({0x80, 0, 0, 0}).bytes(),
       "TIFF strip or tile data too short"},
      {"LZW ends early", grey(5).block(lzw({1, 2, 3})).bytes(), "TIFF LZW data ends early"},
      {"LZW code past its table", grey(5).block({0x80, 0x00, 0x20, 0x60}).bytes(), "TIFF LZW code not in its table"},  // clear, 0, 259
      {"PackBits ends early", grey(32773).block({0x05, 1, 2}).bytes(), "PackBits data ends early"},
      {"deflate damaged", grey(8).block({0x78, 0x9C, 0xFF, 0xFF, 0xFF}).bytes(), "corrupt or short TIFF deflate data"},
      {"CCITT code unknown",
       picture(8, 1, 1, 1, 0).shorts(tiff::kCompression, {tiff::kCompressionCcittRle}).block({0x00, 0x00}).bytes(),
       "bad CCITT run code"},
      {"CCITT run past the row",
       picture(2, 1, 1, 1, 0).shorts(tiff::kCompression, {tiff::kCompressionCcittRle}).block({0x80}).bytes(),  // white 3
       "CCITT run past the row's end"},
  };
  // The 4 × 2 8-bit picture needs 8 bytes: 7 uncompressed bytes or the LZW of three bytes fall
  // short, and count 0x05 announces six literal PackBits bytes where two follow.
  for (const auto& c : cases) {
    StillProbe probe;
    EXPECT_EQ(probeTiff(c.file, probe), kStillOk) << c.name;
    ImageDescriptor image;
    EXPECT_EQ(readTiff(c.file, image, nullptr), kStillBadFile) << c.name;
    EXPECT_STREQ(stillReason(), c.reason) << c.name;
  }
  // LZW codes stored from the low bit up, as an early variant did.
  ImageDescriptor image;
  // Read from the low bit up, bytes 00 01 hold the clear code 256, which the standard order would
  // begin with 0x80. The reader returns unsupported here rather than a bad-file error.
  const ByteBuffer oldStyle = grey(5).block({0x00, 0x01, 0x02, 0x03}).bytes();
  EXPECT_EQ(readTiff(oldStyle, image, nullptr), kStillUnsupported);
  EXPECT_STREQ(stillReason(), "old-style TIFF LZW");
}

// The first values of a tag in one of our (little-endian) files.
std::vector<std::uint32_t> tagValues(const ByteBuffer& file, std::uint16_t tag) {
  // Follows the offset at byte 4 to the first directory and scans its 12-byte entries. Values are
  // taken from the entry itself when they fit in four bytes, otherwise from the offset stored
  // there. Every non-short type is read as 4-byte values, and an absent tag gives an empty vector.
  const ByteView view{file};
  const std::size_t directory = view.le32(4);
  for (std::size_t i = 0; i < view.le16(directory); ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    if (view.le16(entry) != tag) continue;
    const std::uint16_t type = view.le16(entry + 2);
    const std::uint32_t count = view.le32(entry + 4);
    const std::size_t size = type == tiff::kTypeShort ? 2 : 4;
    const std::size_t at = size * count <= 4 ? entry + 8 : view.le32(entry + 8);
    std::vector<std::uint32_t> values;
    for (std::uint32_t k = 0; k < count; ++k) values.push_back(size == 2 ? view.le16(at + 2 * k) : view.le32(at + 4 * k));
    return values;
  }
  return {};
}

// A picture of the depth whose first two colours are black and white in
// the order asked, so a bilevel coding keeps its colours.
ImageDescriptor blackAndWhite(std::uint32_t bits, bool whiteFirst) {
  ImageDescriptor image = testing::variedPicture(29, 11, bits);
  // Entries 0 and 1 are the only ones a 1-bit picture uses; with whiteFirst, index 0 is white.
  image.colours[whiteFirst ? 0 : 1] = {255, 255, 255, 0};
  image.colours[whiteFirst ? 1 : 0] = {0, 0, 0, 0};
  return image;
}

TEST(TiffWriter, OptionTablePicksTheCompressionOrRefuses) {
  // Options 0 to 5 select no compression (1), LZW (5), PackBits (32773), modified Huffman (2),
  // Group 4 (4) and Group 3 (3). By the table, the bilevel codings take only 1-bit pictures,
  // PackBits only depths up to 8, and 16-bit pictures only option 0.
  constexpr std::uint32_t kRefused = 0;
  // Compression per option 0..5 for each depth.
  const struct {
    std::uint32_t bits;
    std::uint32_t compression[6];
  } table[] = {
      {1, {1, 5, 32773, 2, 4, 3}},
      {4, {1, 5, 32773, kRefused, kRefused, kRefused}},
      {8, {1, 5, 32773, kRefused, kRefused, kRefused}},
      {16, {1, kRefused, kRefused, kRefused, kRefused, kRefused}},
      {24, {1, 5, kRefused, kRefused, kRefused, kRefused}},
      {32, {1, 5, kRefused, kRefused, kRefused, kRefused}},
  };
  for (const auto& row : table) {
    for (std::int32_t option = 0; option < 6; ++option) {
      // Bits 4 and 5 are flags that do not change the coding.
      for (std::int32_t flags : {0, 0x10, 0x20, 0x30}) {
        const ImageDescriptor image = blackAndWhite(row.bits, true);
        ByteBuffer file;
        const int result = encodeTiff(image, option | flags, file);
        const std::uint32_t expected = row.compression[option];
        const std::string what = std::to_string(row.bits) + " bits, option " + std::to_string(option | flags);
        if (expected == kRefused) {
          EXPECT_EQ(result, kStillRefused) << what;
          continue;
        }
        ASSERT_EQ(result, kStillOk) << what << ": " << stillReason();
        EXPECT_EQ(ByteBuffer(file.begin(), file.begin() + 4), (ByteBuffer{'I', 'I', 42, 0})) << what;
        EXPECT_EQ(tagValues(file, tiff::kCompression), std::vector<std::uint32_t>{expected}) << what;
        // Depths up to 8 are written as one-sample palette pictures and deeper ones as 8-bit RGB,
        // so 16- and 32-bit pictures read back at 24 bits.
        const bool indexed = row.bits <= 8;
        const std::vector<std::uint32_t> sampleBits = indexed ? std::vector<std::uint32_t>{row.bits} : std::vector<std::uint32_t>{8, 8, 8};
        EXPECT_EQ(tagValues(file, tiff::kBitsPerSample), sampleBits) << what;
        // Options 3 to 5 give WhiteIsZero because blackAndWhite put white first. Only palette
        // pictures carry a colour map, of 3 × 2^bits values.
        const std::uint32_t photometric = option >= 3 ? tiff::kWhiteIsZero : indexed ? tiff::kPalette : tiff::kRgb;
        EXPECT_EQ(tagValues(file, tiff::kPhotometric), std::vector<std::uint32_t>{photometric}) << what;
        EXPECT_EQ(tagValues(file, tiff::kColorMap).size(), photometric == tiff::kPalette ? 3u << row.bits : 0u) << what;

        ImageDescriptor back;
        ASSERT_EQ(readTiff(file, back, nullptr), kStillOk) << what << ": " << stillReason();
        EXPECT_EQ(back.bits(), indexed ? row.bits : 24u) << what;
        EXPECT_EQ(testing::coloursOf(back), testing::coloursOf(image)) << what;
      }
    }
  }
  ByteBuffer file;
  // Options 6 and 7, any bit set above the two flag bits, and negative values are refused.
  for (std::int32_t option : {6, 7, 0x40, 0x46, -1}) {
    EXPECT_EQ(encodeTiff(testing::variedPicture(4, 4, 8), option, file), kStillRefused) << option;
  }
}

TEST(TiffWriter, BilevelCodingsMakeTheLighterEntryWhite) {
  // The writer chooses WhiteIsZero when entry 0 is white and BlackIsZero when entry 1 is, and the
  // read-back colours must match either way.
  for (bool whiteFirst : {true, false}) {
    for (std::int32_t option : {3, 4, 5}) {
      const ImageDescriptor image = blackAndWhite(1, whiteFirst);
      ByteBuffer file;
      ASSERT_EQ(encodeTiff(image, option, file), kStillOk);
      EXPECT_EQ(tagValues(file, tiff::kPhotometric),
                std::vector<std::uint32_t>{whiteFirst ? tiff::kWhiteIsZero : tiff::kBlackIsZero});
      ImageDescriptor back;
      ASSERT_EQ(readTiff(file, back, nullptr), kStillOk) << stillReason();
      EXPECT_EQ(testing::coloursOf(back), testing::coloursOf(image)) << option;
    }
  }
}

TEST(TiffWriter, WritesTheRectangleInStripsOfAbout8KB) {
  ImageDescriptor image = testing::variedPicture(230, 120, 24);
  // The rectangle is inclusive: 209 − 10 + 1 = 200 columns and 104 − 5 + 1 = 100 rows, at 3 bytes
  // a pixel 600 bytes a row. Thirteen rows make 7800 bytes a strip; seven strips hold 91 rows, and
  // the eighth holds the last 9, 5400 bytes.
  image.rect = {10, 5, 209, 104};  // 200 × 100: rows of 600 bytes, 13 to a strip
  ByteBuffer file;
  ASSERT_EQ(encodeTiff(image, 0, file), kStillOk);
  EXPECT_EQ(tagValues(file, tiff::kImageWidth), std::vector<std::uint32_t>{200});
  EXPECT_EQ(tagValues(file, tiff::kRowsPerStrip), std::vector<std::uint32_t>{13});
  EXPECT_EQ(tagValues(file, tiff::kStripByteCounts),
            (std::vector<std::uint32_t>{7800, 7800, 7800, 7800, 7800, 7800, 7800, 5400}));
  ImageDescriptor back;
  ASSERT_EQ(readTiff(file, back, nullptr), kStillOk);
  // Only the rectangle is written, so the expected colours are those of rows 5..104 and columns
  // 10..209 of the source.
  std::vector<std::uint32_t> expected;
  for (std::uint32_t y = 5; y <= 104; ++y) {
    for (std::uint32_t x = 10; x <= 209; ++x) expected.push_back(testing::rgbOf(colourAt(image, x, y)));
  }
  EXPECT_EQ(testing::coloursOf(back), expected);
}

}  // namespace
}  // namespace zet::still
