/*
 * Tests the GIF reader and writer on hand-built 87a files whose single sub-block of LZW data
 * exercises code decoding and each refusal. It also rearranges a writer's file with an extension,
 * a local table and interlace, and round-trips writer output at 1, 4 and 8 bits, including a
 * sub-rectangle. gifFile lays out the header, a 13-byte block with the packed byte at offset 10,
 * then the global table, so the image separator falls at 13 + 3 * 2^bits. readOk records any read
 * failure with its reason.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/gif.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

using testing::FileBytes;

// An 87a file with a global table of 2^(tableBits) grey entries and one
// image of width × height whose coded data is `data` (one sub-block).
ByteBuffer gifFile(std::uint32_t width, std::uint32_t height, std::uint32_t tableBits, std::uint32_t codeSize,
                   const ByteBuffer& data) {
  FileBytes file;
  // Flag 0x80 marks a global table; the low three bits hold tableBits - 1, so the table has
  // 2^tableBits entries. Background and aspect are 0.
  file.text("GIF87a").le16({width, height}).u8({0x80u | (tableBits - 1), 0, 0});
  for (std::uint32_t i = 0; i < 1u << tableBits; ++i) file.u8({i * 16, i * 16, i * 16});
  // Image separator, position 0,0, the size, packed 0 (no local table, not interlaced), the LZW
  // minimum code size, then the one sub-block's length.
  file.u8({','}).le16({0, 0, width, height}).u8({0, codeSize, static_cast<std::uint32_t>(data.size())});
  file.bytes.insert(file.bytes.end(), data.begin(), data.end());
  // A zero-length block ends the data; the trailer follows.
  file.u8({0, ';'});
  return file.bytes;
}

ImageDescriptor readOk(const ByteBuffer& file) {
  ImageDescriptor image;
  // On failure this records the reason and still returns, so the caller's later checks run.
  EXPECT_EQ(readGif(file, image, nullptr), 0) << stillReason();
  return image;
}

TEST(GifReader, DecodesAStringDefinedByItsOwnCode) {
  // 3-bit codes clear, 0, 6 (the string being defined: 0 0), end.
  const ByteBuffer file = gifFile(3, 1, 1, 2, {0x84, 0x0B});
  StillProbe probe;
  // The probe reports width and depth; bits 1 follows from the 2-entry table.
  ASSERT_EQ(probeGif(file, probe), 0);
  EXPECT_EQ(probe.width, 3u);
  EXPECT_EQ(probe.bits, 1u);
  const ImageDescriptor image = readOk(file);
  EXPECT_EQ(testing::coloursOf(image), (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST(GifReader, RefusesBadCodesAndStructure) {
  const struct {
    const char* name;
    ByteBuffer file;
    int code;
  } cases[] = {
      {"code past the table", gifFile(3, 1, 1, 2, {0xC4, 0x01}), kStillBadFile},  // clear, 0, 7
      {"first code not a root", gifFile(3, 1, 1, 2, {0x34}), kStillBadFile},  // clear, 6
      {"index past a 2-entry table", gifFile(1, 1, 1, 2, {0x5C, 0x01}), kStillBadFile},  // clear, 3, end
      {"end before the picture", gifFile(2, 1, 1, 2, {0x44, 0x01}), kStillBadFile},  // clear, 0, end
      {"data runs out", gifFile(3, 1, 1, 2, {0x04}), kStillBadFile},
      {"code size 9", gifFile(1, 1, 1, 9, {0x00}), kStillBadFile},
      {"code size 1", gifFile(1, 1, 1, 1, {0x00}), kStillBadFile},
      {"width 0", gifFile(0, 1, 1, 2, {0x04}), kStillBadFile},
      {"width 40000", gifFile(40000, 1, 1, 2, {0x04}), kStillTooLarge},
      {"87b", [] { ByteBuffer f = gifFile(1, 1, 1, 2, {0x04}); f[4] = '8'; return f; }(), kStillBadFile},
      {"trailer first", [] { ByteBuffer f = gifFile(1, 1, 1, 2, {0x04}); f[19] = ';'; return f; }(), kStillBadFile},
      {"no table", [] {
         ByteBuffer f = gifFile(1, 1, 1, 2, {0x04});
         // Clearing the packed byte drops the global table flag; erasing bytes 13 to 18 removes
         // its six table bytes, leaving an image with no colour table.
         f[10] = 0;
         f.erase(f.begin() + 13, f.begin() + 19);
         return f;
       }(),
       kStillBadFile},
  };
  for (const auto& c : cases) {
    ImageDescriptor image;
    EXPECT_EQ(readGif(c.file, image, nullptr), c.code) << c.name;
    // A refusal must also leave a non-empty reason.
    EXPECT_STRNE(stillReason(), "") << c.name;
  }
}

// The rows of a picture of `height` rows in the order an interlaced image
// stores them.
std::vector<std::uint32_t> interlacedRows(std::uint32_t height) {
  std::vector<std::uint32_t> rows;
  // Rows are stored in four passes: every 8th row from 0, every 8th from 4, every 4th from 2, then
  // every 2nd from 1. For height 5 that gives 0, 4, 2, 1, 3.
  for (const auto& [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}}) {
    for (std::uint32_t y = start; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

TEST(GifReader, TakesExtensionsLocalTablesAndInterlace) {
  for (std::uint32_t height : {1u, 2u, 5u, 11u, 17u}) {
    const ImageDescriptor picture = testing::variedPicture(6, height, 8);
    // The rows in stored order, coded as a plain image, then marked interlaced.
    ImageDescriptor stored = picture;
    const std::vector<std::uint32_t> order = interlacedRows(height);
    // Stored row y holds picture row order[y], so the reader's de-interlacing must restore the
    // picture exactly.
    for (std::uint32_t y = 0; y < height; ++y) std::copy_n(picture.row(order[y]), picture.pitch, stored.row(y));
    ByteBuffer plain;
    ASSERT_EQ(encodeGif(stored, plain), 0);
    // Move the global table into the image and put an extension before it.
    const ByteBuffer table(plain.begin() + 13, plain.begin() + 13 + 768);
    FileBytes file;
    file.bytes.assign(plain.begin(), plain.begin() + 13);
    file.bytes[10] = 0;
    file.u8({0x21, 0xF9, 4, 1, 0, 0, 7, 0});  // graphic control: index 7 transparent, ignored
    // Copies the separator, position and size (9 bytes) of the descriptor. The packed byte is
    // replaced by 0xC7: local table, interlaced, size field 7 for 256 entries.
    file.bytes.insert(file.bytes.end(), plain.begin() + 13 + 768, plain.begin() + 13 + 768 + 9);
    file.u8({0xC7});  // local table of 256, interlaced
    file.bytes.insert(file.bytes.end(), table.begin(), table.end());
    // The rest of the file, from the LZW code size onward, follows the local table unchanged.
    file.bytes.insert(file.bytes.end(), plain.begin() + 13 + 768 + 10, plain.end());
    const ImageDescriptor image = readOk(file.bytes);
    EXPECT_EQ(testing::coloursOf(image), testing::coloursOf(picture)) << height;
  }
}

TEST(GifReader, ReadsTheFirstImageAtItsOwnSize) {
  ByteBuffer file = gifFile(3, 1, 1, 2, {0x84, 0x0B});
  // Byte 6 is the low byte of the screen width, and byte 20 the low byte of the image's left
  // position.
  file[6] = 200;  // a wider screen
  file[20] = 9;   // the image's position
  file.pop_back();
  const ByteBuffer second = gifFile(1, 1, 1, 2, {0x5C, 0x01});  // a bad second image is never read
  // The trailer is dropped and a second image, from its separator onward, is appended; its data
  // would fail as the "index past a 2-entry table" case does.
  file.insert(file.end(), second.begin() + 19, second.end());
  StillProbe probe;
  ASSERT_EQ(probeGif(file, probe), 0);
  // The size comes from the image descriptor, 3, not from the 200-wide screen.
  EXPECT_EQ(probe.width, 3u);
  EXPECT_EQ(readOk(file).width(), 3u);
}

TEST(GifWriter, WritesThePackedByteAndTableOfTheDepth) {
  const struct {
    std::uint32_t bits;
    std::uint8_t packed;
    std::uint8_t codeSize;
  } cases[] = {{1, 0x80, 2}, {4, 0xB3, 4}, {8, 0xF7, 8}};
  for (const auto& c : cases) {
    ImageDescriptor image = testing::variedPicture(7, 3, c.bits);
    image.coloursInUse = 1;  // the table keeps 2^bits entries, the rest black
    ByteBuffer file;
    ASSERT_EQ(encodeGif(image, file), 0);
    const ByteView view{file};
    EXPECT_EQ(ByteBuffer(file.begin(), file.begin() + 6), ByteBuffer({'G', 'I', 'F', '8', '7', 'a'}));
    EXPECT_EQ(view.le16(6), 7);
    EXPECT_EQ(view.le16(8), 3);
    EXPECT_EQ(view.u8(10), c.packed);
    // The byte before the separator is the blue of the last table entry, 0 because only entry 0 is
    // in use. imageAt + 9 is the descriptor's packed byte, 0 here.
    const std::size_t imageAt = 13 + 3 * (std::size_t{1} << c.bits);
    EXPECT_EQ(view.u8(imageAt - 1), 0);
    EXPECT_EQ(view.u8(imageAt), ',');
    EXPECT_EQ(view.u8(imageAt + 9), 0);
    EXPECT_EQ(view.u8(imageAt + 10), c.codeSize);
    EXPECT_EQ(file.back(), ';');
  }
}

// Without colours in use the table is still written (all black), so the
// file is one a reader takes.
TEST(GifWriter, PictureWithoutColoursInUseStillGetsItsTable) {
  ImageDescriptor image = testing::variedPicture(5, 2, 4);
  image.coloursInUse = 0;
  ByteBuffer file;
  ASSERT_EQ(encodeGif(image, file), 0);
  EXPECT_EQ(ByteView{file}.u8(10), 0xB3);
  const ImageDescriptor read = readOk(file);
  // 5 by 2 gives 10 pixels, all reading back as black.
  EXPECT_EQ(testing::coloursOf(read), std::vector<std::uint32_t>(10, 0u));
}

TEST(GifWriter, RoundTripsEveryDepthAndTheRectangle) {
  for (std::uint32_t bits : {1u, 4u, 8u}) {
    // 300 x 60 of varied indices fills the string table several times over.
    ImageDescriptor image = testing::variedPicture(300, 60, bits);
    for (std::uint32_t y = 0; y < 60; ++y) {
      for (std::uint32_t x = 0; x < 300; ++x) {
        // About a fifth of the pixels are overwritten with (x * y) mod 2^bits, breaking up runs.
        if ((x * 7 + y * 13) % 5 == 0) setIndexAt(image, x, y, static_cast<std::uint8_t>((x * y) % (1u << bits)));
      }
    }
    ByteBuffer file;
    ASSERT_EQ(encodeGif(image, file), 0);
    const ImageDescriptor back = readOk(file);
    EXPECT_EQ(back.bits(), bits);
    EXPECT_EQ(testing::coloursOf(back), testing::coloursOf(image)) << bits;

    // The rectangle's right and bottom are inclusive: x from 3 to 8 and y from 2 to 4 gives 6 by
    // 3.
    image.rect = {3, 2, 8, 4};
    file.clear();
    ASSERT_EQ(encodeGif(image, file), 0);
    const ImageDescriptor part = readOk(file);
    ASSERT_EQ(part.width(), 6u);
    ASSERT_EQ(part.height(), 3u);
    EXPECT_EQ(testing::rgbOf(colourAt(part, 0, 0)), testing::rgbOf(colourAt(image, 3, 2)));
    EXPECT_EQ(testing::rgbOf(colourAt(part, 5, 2)), testing::rgbOf(colourAt(image, 8, 4)));
  }
}

TEST(GifWriter, RefusesDeepPicturesAndTooManyColours) {
  for (std::uint32_t bits : {16u, 24u, 32u}) {
    ByteBuffer file;
    EXPECT_EQ(encodeGif(testing::variedPicture(4, 4, bits), file), kStillRefused) << bits;
  }
  ImageDescriptor image = testing::variedPicture(4, 4, 4);
  // 17 colours is more than a 4-bit table's 16 entries.
  image.coloursInUse = 17;
  ByteBuffer file;
  EXPECT_EQ(encodeGif(image, file), kStillRefused);
}

}  // namespace
}  // namespace zet::still
