#include "zetutil/media/input/gfile_geometry.h"

#include <gtest/gtest.h>

namespace {

using zet::PictureSize;

TEST(GFileGeometry, ScaledSizes) {
  struct Case {
    PictureSize source;
    std::int32_t scaleWidth, scaleHeight;
    std::uint32_t flags;
    std::uint32_t width, height;
  } cases[] = {
      {{640, 480}, 0, 0, 0, 640, 480},
      {{640, 480}, -1, 240, 0, 320, 240},       // aspect from the height
      {{640, 480}, 320, -1, 0, 320, 240},       // aspect from the width
      {{640, 480}, -1, -1, 0, 640, 480},
      {{640, 480}, -1500, 0, 0, 320, 480},      // half
      {{640, 480}, -3, -2, 0, 1920, 960},       // whole factors
      {{640, 480}, -1, -1500, 0, 320, 240},     // aspect from a factor
      {{640, 480}, 0, 0, 0x400 | 0x200, 320, 240},
      {{1, 1}, 0, 0, 0x400 | 0x200, 1, 1},      // halving never gives 0
      {{100, 100}, -1001, 0, 0, 1, 100},        // 100 x 1 / 1000 rounds down to 0, becomes 1
  };
  for (const Case& c : cases) {
    const auto size = zet::scaledPictureSize(c.source, c.scaleWidth, c.scaleHeight, c.flags);
    ASSERT_TRUE(size) << c.scaleWidth << " " << c.scaleHeight;
    EXPECT_EQ(size->width, c.width) << c.scaleWidth << " " << c.scaleHeight;
    EXPECT_EQ(size->height, c.height) << c.scaleWidth << " " << c.scaleHeight;
  }
}

TEST(GFileGeometry, SizesPastTheLimitsAreRefused) {
  EXPECT_TRUE(zet::scaledPictureSize({32768, 4096}, 0, 0, 0));
  EXPECT_FALSE(zet::scaledPictureSize({32769, 1}, 0, 0, 0));
  EXPECT_FALSE(zet::scaledPictureSize({16384, 8193}, 0, 0, 0));  // past 2^27 pixels
  EXPECT_FALSE(zet::scaledPictureSize({640, 480}, -1000, -1000, 0));
  EXPECT_FALSE(zet::scaledPictureSize({4096, 4096}, -2147483647 - 1, -1, 0));
  EXPECT_FALSE(zet::scaledPictureSize({1, 1}, 2147483647, 1, 0));
}

TEST(GFileGeometry, WindowClippingPerAxis) {
  struct Case {
    std::int32_t origin;
    std::uint32_t window, picture;
    std::uint32_t first, count, placedAt;
  } cases[] = {
      {-10, 100, 80, 0, 80, 10},   // window wider on both sides: the whole picture at 10
      {-10, 50, 80, 0, 40, 10},    // starts before, ends inside
      {-10, 5, 80, 0, 0, 0},       // wholly before
      {-10, 10, 80, 0, 0, 0},      // ends exactly at the picture's start
      {20, 100, 80, 20, 60, 0},    // runs past the end
      {80, 10, 80, 0, 0, 0},       // starts at the end
      {10, 20, 80, 10, 20, 0},     // inside
      {0, 80, 80, 0, 80, 0},
  };
  for (const Case& c : cases) {
    const zet::WindowSpan span = zet::clipWindowAxis(c.origin, c.window, c.picture);
    EXPECT_EQ(span.count, c.count) << c.origin << " " << c.window;
    if (span.count == 0) continue;
    EXPECT_EQ(span.first, c.first) << c.origin << " " << c.window;
    EXPECT_EQ(span.placedAt, c.placedAt) << c.origin << " " << c.window;
  }
}

}  // namespace
