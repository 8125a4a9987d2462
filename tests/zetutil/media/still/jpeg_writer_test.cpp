/*
 * Runs encodeJpeg on built pictures and splits each output with layoutOf into markers, segment
 * payloads and scan data. The tests check baseline marker order and header contents, quality
 * clamping in the quantisation tables, and when a picture is written as one grey component. They
 * also check that a rectangle encodes the same at every depth, that every FF in the scan is
 * stuffed, that readJpeg gives back colours within a tolerance, and which pictures are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/jpeg_tables.h"

namespace zet::still {
namespace {

// A file cut at its markers: each marker up to the scan with its segment,
// then the entropy-coded data and the markers after it.
struct JpegLayout {
  std::vector<std::uint8_t> markers;  // the second byte of each
  std::vector<ByteBuffer> segments;   // after the length field; empty for SOI and EOI
  ByteBuffer scan;
};

// Expects a marker at each step. SOI and EOI have no length. After SOS, the scan data runs up to
// the next marker.
JpegLayout layoutOf(const ByteBuffer& file) {
  JpegLayout layout;
  std::size_t at = 0;
  while (at + 1 < file.size()) {
    EXPECT_EQ(file[at], 0xFF) << "at " << at;
    const std::uint8_t marker = file[at + 1];
    layout.markers.push_back(marker);
    at += 2;
    if (marker == 0xD8 || marker == 0xD9) {
      layout.segments.emplace_back();
      continue;
    }
    // The big-endian length counts its own two bytes, so the payload spans at + 2 up to at +
    // length.
    const std::size_t length = std::size_t{file[at]} << 8 | file[at + 1];
    layout.segments.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                 file.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    if (marker == 0xDA) {
      // The scan runs to the first FF not followed by a stuffed zero.
      const std::size_t start = at;
      while (at + 1 < file.size() && !(file[at] == 0xFF && file[at + 1] != 0)) ++at;
      layout.scan.assign(file.begin() + static_cast<std::ptrdiff_t>(start), file.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  return layout;
}

ByteBuffer encoded(const ImageDescriptor& image, std::int32_t quality = 75) {
  ByteBuffer out;
  EXPECT_EQ(encodeJpeg(image, quality, out), 0) << stillReason();
  return out;
}

// An 8-bit picture whose first entries are the given colours, pixels
// cycling through them.
ImageDescriptor tablePicture(std::uint32_t bits, const std::vector<std::uint32_t>& colours, std::uint32_t inUse) {
  ImageDescriptor image;
  EXPECT_EQ(createImage(image, 13, 5, bits), 0);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // The first three fields take the low, middle and high bytes of each 0xRRGGBB value.
    image.colours[i] = {static_cast<std::uint8_t>(colours[i]), static_cast<std::uint8_t>(colours[i] >> 8),
                        static_cast<std::uint8_t>(colours[i] >> 16), 0};
  }
  image.coloursInUse = inUse;
  for (std::uint32_t y = 0; y < 5; ++y) {
    for (std::uint32_t x = 0; x < 13; ++x) setIndexAt(image, x, y, static_cast<std::uint8_t>((x + y) % inUse));
  }
  return image;
}

TEST(JpegWriter, ColourAndGreyFilesHaveTheBaselineMarkersInOrder) {
  struct Case {
    const char* name;
    ImageDescriptor image;
    std::vector<std::uint8_t> markers;
    ByteBuffer frame;  // the SOF0 segment
    ByteBuffer scan;   // the SOS segment
  };
  // Colour has two DQT and four DHT segments, and luma sampling 0x22 against chroma 0x11 on table
  // 1. Grey has one of each table kind. In the scan, component 1 uses tables 0 and the others use
  // tables 1.
  const Case cases[] = {
      {"colour",
       testing::variedPicture(37, 11, 24),
       {0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA, 0xD9},
       {8, 0, 11, 0, 37, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1},
       {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}},
      {"grey",
       tablePicture(8, {0x000000, 0x808080, 0xFFFFFF}, 3),
       {0xD8, 0xE0, 0xDB, 0xC0, 0xC4, 0xC4, 0xDA, 0xD9},
       {8, 0, 5, 0, 13, 1, 1, 0x11, 0},
       {1, 1, 0x00, 0, 63, 0}},
  };
  for (const Case& c : cases) {
    const JpegLayout layout = layoutOf(encoded(c.image));
    ASSERT_EQ(layout.markers, c.markers) << c.name;
    EXPECT_EQ(layout.segments[1], (ByteBuffer{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0})) << c.name;
    // SOF follows SOI, APP0 and the DQT segments, so it is segment 4 with two tables and segment 3
    // with one.
    const std::size_t frame = c.markers.size() == 11 ? 4 : 3;
    EXPECT_EQ(layout.segments[frame], c.frame) << c.name;
    // The DQT segment just before the frame holds the last table, whose id byte is 1 for colour
    // and 0 for grey.
    EXPECT_EQ(layout.segments[frame - 1][0], frame == 4 ? 1 : 0) << c.name;  // the last table's id
    std::vector<std::uint8_t> huffmanClasses;
    // The DHT segments lie between the frame and SOS, which is second to last before EOI.
    for (std::size_t i = frame + 1; i < layout.markers.size() - 2; ++i) huffmanClasses.push_back(layout.segments[i][0]);
    const std::vector<std::uint8_t> expectedClasses =
        frame == 4 ? std::vector<std::uint8_t>{0x00, 0x10, 0x01, 0x11} : std::vector<std::uint8_t>{0x00, 0x10};
    EXPECT_EQ(huffmanClasses, expectedClasses) << c.name;
    EXPECT_EQ(layout.segments[layout.markers.size() - 2], c.scan) << c.name;
    EXPECT_FALSE(layout.scan.empty()) << c.name;
  }
}

TEST(JpegWriter, QualityIsClampedToOneToHundredInTheTables) {
  struct Case {
    std::int32_t quality;
    std::int32_t sameAs;
  };
  const ImageDescriptor image = testing::variedPicture(8, 8, 24);
  // Segment 2 is the first DQT, after SOI and APP0, and holds the luminance table.
  const auto luminanceTable = [&](std::int32_t quality) { return layoutOf(encoded(image, quality)).segments[2]; };
  for (const Case c : {Case{0, 1}, Case{-40, 1}, Case{101, 100}, Case{1000, 100}}) {
    EXPECT_EQ(luminanceTable(c.quality), luminanceTable(c.sameAs)) << c.quality;
  }
  // A DQT payload is the precision and id byte 0, then 64 steps in zig-zag order.
  ByteBuffer ones(65, 1), saturated(65, 255), example{0};
  ones[0] = saturated[0] = 0;
  for (std::uint8_t position : kJpegZigZag) example.push_back(kJpegLuminanceQuant[position]);
  EXPECT_EQ(luminanceTable(100), ones);
  EXPECT_EQ(luminanceTable(1), saturated);
  EXPECT_EQ(luminanceTable(50), example);
  // The chrominance table is the second DQT, and its last zig-zag step at quality 50 is 99.
  EXPECT_EQ(layoutOf(encoded(image, 50)).segments[3][1 + 63], 99);  // chrominance, last in zig-zag order
}

TEST(JpegWriter, GreyWhenEveryColourTableEntryInUseIsGrey) {
  struct Case {
    const char* name;
    ImageDescriptor image;
    std::uint8_t components;
  };
  // Entry 2 is blue but lies past coloursInUse and no pixel uses it, so the picture stays grey.
  // The copy with one pixel set to index 2 becomes colour.
  ImageDescriptor colourPastTheCount = tablePicture(8, {0x101010, 0x202020, 0x0000FF}, 2);
  ImageDescriptor pixelPastTheCount = tablePicture(8, {0x101010, 0x202020, 0x0000FF}, 2);
  setIndexAt(pixelPastTheCount, 4, 2, 2);
  ImageDescriptor greyTrueColour;
  ASSERT_EQ(createImage(greyTrueColour, 8, 8, 24), 0);  // all black, yet 24-bit
  // Pictures of 16 and 24 bits get three components even when their pixels are grey.
  const Case cases[] = {
      {"8-bit grey table", tablePicture(8, {0x000000, 0x7F7F7F, 0xFFFFFF}, 3), 1},
      {"1-bit black and white", tablePicture(1, {0x000000, 0xFFFFFF}, 2), 1},
      {"4-bit with one colour", tablePicture(4, {0x000000, 0x7F7F7F, 0x7F7F80}, 3), 3},
      {"colour entry past the count, unused", std::move(colourPastTheCount), 1},
      {"a pixel past the count on a colour", std::move(pixelPastTheCount), 3},
      {"24-bit grey pixels", std::move(greyTrueColour), 3},
      {"16-bit", testing::variedPicture(8, 8, 16), 3},
  };
  for (const Case& c : cases) {
    const JpegLayout layout = layoutOf(encoded(c.image));
    const auto frame = std::find(layout.markers.begin(), layout.markers.end(), 0xC0) - layout.markers.begin();
    // Byte 5 of the SOF payload is the component count.
    EXPECT_EQ(layout.segments[static_cast<std::size_t>(frame)][5], c.components) << c.name;
  }
}

TEST(JpegWriter, WritesTheRectangleAtEveryDepthAsItsColours) {
  // The rectangle of a picture at each depth encodes exactly as a 24-bit
  // picture of the rectangle's colours alone.
  for (std::uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
    ImageDescriptor image = testing::variedPicture(45, 30, bits);
    image.rect = {3, 5, 41, 23};
    ImageDescriptor alone;
    ASSERT_EQ(createImage(alone, image.rect.width(), image.rect.height(), 24), 0);
    for (std::uint32_t y = 0; y < alone.height(); ++y) {
      for (std::uint32_t x = 0; x < alone.width(); ++x) {
        const ColourEntry c = colourAt(image, image.rect.left + x, image.rect.top + y);
        // The three colour bytes are copied starting at the blue field, forming one 24-bit pixel.
        std::copy_n(&c.blue, 3, alone.row(y) + 3 * x);
      }
    }
    // The two outputs must be identical byte for byte, not just close.
    EXPECT_EQ(encoded(image, 90), encoded(alone, 90)) << bits << " bits";
  }
}

TEST(JpegWriter, StuffsEveryFFByteOfTheScan) {
  // Noise at full quality makes long codes, and FF bytes with them.
  ImageDescriptor image;
  ASSERT_EQ(createImage(image, 64, 64, 24), 0);
  std::uint32_t state = 12345;
  // A linear congruential sequence, taking bits 23 and up of the state as each byte.
  for (std::uint8_t& byte : image.pixels) byte = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 23);
  const ByteBuffer file = encoded(image, 100);
  const JpegLayout layout = layoutOf(file);
  ASSERT_EQ(layout.markers.back(), 0xD9);
  std::size_t stuffed = 0;
  // Every FF in the scan must be followed by a stuffed zero.
  for (std::size_t i = 0; i + 1 < layout.scan.size(); ++i) {
    if (layout.scan[i] == 0xFF) {
      EXPECT_EQ(layout.scan[i + 1], 0) << "at " << i;
      ++stuffed;
    }
  }
  EXPECT_GT(stuffed, 0u);
  // The last byte of the scan must not be FF.
  EXPECT_NE(layout.scan.back(), 0xFF);
}

TEST(JpegWriter, ReadsBackThroughOurReaderCloseToItsColours) {
  // Smooth content, so that 4:2:0 chroma loses little: the error left is
  // the quantisation's.
  ImageDescriptor colour;
  ASSERT_EQ(createImage(colour, 50, 35, 24), 0);
  for (std::uint32_t y = 0; y < 35; ++y) {
    for (std::uint32_t x = 0; x < 50; ++x) {
      std::uint8_t* pixel = colour.row(y) + 3 * x;
      pixel[0] = static_cast<std::uint8_t>(40 + 3 * x);
      pixel[1] = static_cast<std::uint8_t>(200 - 2 * y);
      pixel[2] = static_cast<std::uint8_t>(100 + x + y);
    }
  }
  // Inclusive bounds give a 41x27 rectangle, which is the size the read-back must have.
  colour.rect = {4, 3, 44, 29};
  ImageDescriptor grey;
  ASSERT_EQ(createImage(grey, 21, 19, 8), 0);
  // The palette is inverted, so index i is grey level 255 - i.
  for (std::uint32_t i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(255 - i);
    grey.colours[i] = {level, level, level, 0};
  }
  grey.coloursInUse = 256;
  for (std::uint32_t y = 0; y < 19; ++y) {
    for (std::uint32_t x = 0; x < 21; ++x) setIndexAt(grey, x, y, static_cast<std::uint8_t>(30 + 5 * x + 4 * y));
  }
  struct Case {
    const char* name;
    const ImageDescriptor& image;
    std::int32_t quality;
    std::uint32_t bits;
    int tolerance;
  };
  // The tolerance grows from 4 at quality 95 to 12 at quality 50. Grey, with no chroma, gets 2.
  for (const Case& c : {Case{"colour", colour, 95, 24, 4}, Case{"colour", colour, 50, 24, 12},
                        Case{"grey", grey, 95, 8, 2}}) {
    const ByteBuffer file = encoded(c.image, c.quality);
    ImageDescriptor back;
    ASSERT_EQ(readJpeg(file, back, nullptr), 0) << c.name << ": " << stillReason();
    ASSERT_EQ(back.bits(), c.bits) << c.name;
    ASSERT_EQ(back.width(), c.image.rect.width()) << c.name;
    ASSERT_EQ(back.height(), c.image.rect.height()) << c.name;
    int worst = 0;
    for (std::uint32_t y = 0; y < back.height(); ++y) {
      for (std::uint32_t x = 0; x < back.width(); ++x) {
        const ColourEntry got = colourAt(back, x, y);
        // Each read-back pixel is compared with the source pixel offset by the rectangle's
        // top-left corner.
        const ColourEntry want = colourAt(c.image, c.image.rect.left + x, c.image.rect.top + y);
        worst = std::max({worst, std::abs(got.red - want.red), std::abs(got.green - want.green),
                          std::abs(got.blue - want.blue)});
      }
    }
    EXPECT_LE(worst, c.tolerance) << c.name << " at quality " << c.quality;
  }
}

TEST(JpegWriter, RefusesPicturesItCannotWrite) {
  ImageDescriptor outside = testing::variedPicture(8, 8, 24);
  // Right 8 lies outside a width of 8, and the incomplete picture's pixels stop one row short.
  outside.rect = {2, 0, 8, 7};
  ImageDescriptor incomplete = testing::variedPicture(8, 8, 24);
  incomplete.pixels.resize(incomplete.pitch * 7);
  // Wider than a frame header holds; only the one row is needed.
  ImageDescriptor tooWide;
  tooWide.info.width = 65536;
  tooWide.info.height = 1;
  tooWide.info.bitCount = 8;
  // A pitch of 65536 bytes holds one 8-bit row, which is all the storage a 65536x1 picture needs.
  tooWide.pitch = 65536;
  tooWide.pixels.resize(65536);
  tooWide.rect = {0, 0, 65535, 0};
  for (const ImageDescriptor* image : {&outside, &incomplete, &tooWide}) {
    ByteBuffer out;
    EXPECT_EQ(encodeJpeg(*image, 75, out), kStillRefused);
  }
}

}  // namespace
}  // namespace zet::still
