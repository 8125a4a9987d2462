/*
 * Checks the picture descriptor helpers. createImage must pad rows, store them bottom-up and
 * refuse sizes and depths past its limits. copyRectangleRow must return a rectangle row that
 * starts at its first pixel, with zero bits after it. checkWritable must refuse rectangles that
 * leave the picture.
 */
#include <gtest/gtest.h>

#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

TEST(ImageDescriptor, CreatesPaddedBottomUpRowsWithinTheLimits) {
  ImageDescriptor image;
  ASSERT_EQ(createImage(image, 5, 3, 24), 0);
  // 5 pixels of 3 bytes take 15 bytes, which the pitch pads to 16; 3 rows of 16 make 48 bytes.
  EXPECT_EQ(image.pitch, 16u);
  EXPECT_EQ(image.pixels.size(), 48u);
  EXPECT_EQ(image.row(2), image.pixels.data());  // the bottom row is stored first
  // The rectangle covers the whole picture with inclusive bounds, so a width of 5 gives right 4.
  EXPECT_EQ(image.rect.right, 4u);
  EXPECT_EQ(image.rect.bottom, 2u);

  // Zero sizes are bad files. A width past 32768, or more than 2^27 pixels (32768 x 4097), is too
  // large. Depths 2 and 15 are unsupported.
  const struct {
    std::uint32_t width, height, bits;
    int code;
  } refused[] = {
      {0, 1, 8, kStillBadFile},          {1, 0, 8, kStillBadFile},        {32769, 1, 8, kStillTooLarge},
      {32768, 4097, 8, kStillTooLarge},  {4, 4, 2, kStillUnsupported},    {4, 4, 15, kStillUnsupported},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(createImage(image, c.width, c.height, c.bits), c.code) << c.width << "x" << c.height << "x" << c.bits;
  }
  EXPECT_EQ(createImage(image, 32768, 4096, 1), 0);  // 2^27 pixels exactly
}

TEST(ImageDescriptor, RectangleRowsStartAtTheirFirstPixelWhateverTheByteSplit) {
  for (std::uint32_t bits : {1u, 4u, 8u}) {
    ImageDescriptor image = testing::variedPicture(21, 4, bits);
    for (std::uint32_t left : {0u, 1u, 3u, 7u, 8u}) {
      // The bounds are inclusive, so each row holds 19 - left pixels, and rectangle row 1 is
      // picture row 2.
      image.rect = {left, 1, 18, 2};
      // Filling with 0xFF makes any padding bit the copy leaves unwritten show up in the check
      // below.
      std::vector<std::uint8_t> row(19, 0xFF);
      copyRectangleRow(image, 1, row);
      ImageDescriptor packed;
      ASSERT_EQ(createImage(packed, 19 - left, 1, bits), 0);
      // Only the bytes holding the rectangle's bits are copied. For example, 4 bits with left 3
      // gives 16 pixels, 64 bits, 8 bytes.
      std::copy_n(row.begin(), (std::size_t{19 - left} * bits + 7) / 8, packed.row(0));
      for (std::uint32_t x = 0; x < 19 - left; ++x) {
        EXPECT_EQ(indexAt(packed, x, 0), indexAt(image, left + x, 2)) << bits << " bits, left " << left << ", x " << x;
      }
      // Bits past the rectangle are zero, as files pad them.
      const std::size_t usedBits = std::size_t{19 - left} * bits;
      if (usedBits % 8 != 0) {
        // The mask keeps the bits after the last used one. For example, 1 bit with left 0 uses 19
        // bits, so byte 2 is masked with 0x1F.
        EXPECT_EQ(row[usedBits / 8] & (0xFF >> usedBits % 8), 0) << bits << " bits, left " << left;
      }
    }
  }
}

TEST(ImageDescriptor, WritersRefuseRectanglesOutsideThePicture) {
  ImageDescriptor image = testing::variedPicture(4, 3, 8);
  EXPECT_EQ(checkWritable(image), 0);
  // Each rectangle breaks one rule: right 4 on a width of 4, bottom 3 on a height of 3, left after
  // right, and top after bottom.
  for (ImageRect rect : {ImageRect{0, 0, 4, 2}, ImageRect{0, 0, 3, 3}, ImageRect{2, 0, 1, 2}, ImageRect{0, 2, 3, 1}}) {
    image.rect = rect;
    EXPECT_EQ(checkWritable(image), kStillRefused);
  }
  ImageDescriptor empty;
  EXPECT_EQ(checkWritable(empty), kStillRefused);
}

}  // namespace
}  // namespace zet::still
