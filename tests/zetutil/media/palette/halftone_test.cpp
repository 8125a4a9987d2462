// The adaptive ordered dither on small pictures of 32-bit pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "zetutil/media/palette/halftone.h"

namespace {

struct Picture {
  std::uint32_t width, height;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB

  zet::FrameView view() const {
    return {reinterpret_cast<const std::uint8_t*>(pixels.data()), static_cast<std::ptrdiff_t>(width) * 4, width,
            height, 32, nullptr};
  }
};

Picture picture(std::uint32_t width, std::uint32_t height, const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour) {
  Picture p{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) p.pixels.push_back(colour(x, y));
  }
  return p;
}

std::vector<std::uint8_t> halftoned(const Picture& p) {
  std::vector<std::uint8_t> out;
  const zet::VisibleWindow window{0, 0, p.width, p.height, 0};
  const zet::FrameView view = zet::halftoneWindow(p.view(), window, out);
  EXPECT_EQ(view.depth, 24u);
  out.resize(std::size_t{p.width} * p.height * 3);
  return out;
}

std::vector<std::uint8_t> packed(const Picture& p) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t pixel : p.pixels) {
    bytes.push_back(static_cast<std::uint8_t>(pixel));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
  }
  return bytes;
}

TEST(Halftone, LeavesFlatAreasHardEdgesAndDarkAreasAlone) {
  const Picture cases[] = {
      // Flat: the channels' ranges sum to 4.
      picture(6, 5, [](std::uint32_t x, std::uint32_t y) { return (x + y) % 2 ? 0x646464u : 0x656566u; }),
      // A hard edge: ranges sum to 3 x 80.
      picture(6, 5, [](std::uint32_t x, std::uint32_t) { return x < 3 ? 0x282828u : 0x787878u; }),
      // Dark: a gentle gradient (ranges 6) with every maximum below 32.
      picture(6, 5, [](std::uint32_t x, std::uint32_t) { return 0x1A1A1Au + 0x010101u * x; }),
  };
  for (const Picture& p : cases) EXPECT_EQ(halftoned(p), packed(p));
}

// A checker of (100, 104, 108) and (102, 106, 110): every neighbourhood's
// ranges sum to 6, so every inner pixel is dithered. Channel c becomes
// 16 x (c >> 4), plus 16 when the threshold is below c & 15. The pattern
// position starts at 56; the first inner row moves it to 63 and each pixel
// 8 back (wrapping), the second row starts one lower: the thresholds are
// column 7 of the matrix from row 6 up, then column 6.
TEST(Halftone, ThresholdPositionsOverTwoRows) {
  const Picture p = picture(11, 4, [](std::uint32_t x, std::uint32_t y) {
    return (x + y) % 2 ? 0x666A6Eu : 0x64686Cu;
  });
  const std::uint8_t thresholds[2][9] = {{13, 7, 14, 5, 13, 7, 15, 5, 13}, {11, 3, 9, 2, 11, 3, 9, 1, 11}};
  const std::vector<std::uint8_t> out = halftoned(p);
  const std::vector<std::uint8_t> in = packed(p);
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 11; ++x) {
      for (std::uint32_t c = 0; c < 3; ++c) {
        const std::size_t at = (std::size_t{y} * 11 + x) * 3 + c;
        const bool inner = y >= 1 && y <= 2 && x >= 1 && x <= 9;
        if (!inner) {
          EXPECT_EQ(out[at], in[at]) << x << "," << y;
          continue;
        }
        const std::uint8_t threshold = thresholds[y - 1][x - 1];
        const unsigned expected = 16u * ((in[at] >> 4) + (threshold < (in[at] & 15) ? 1u : 0u));
        EXPECT_EQ(out[at], expected) << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST(Halftone, ValuesThatRoundUpTo256Become255) {
  // 254 (14 above 240) against the first inner threshold, 13: 16 x 16.
  const Picture p = picture(3, 3, [](std::uint32_t x, std::uint32_t y) { return x == 1 && y == 1 ? 0xFEFEFEu : 0xFCFCFCu; });
  const std::vector<std::uint8_t> out = halftoned(p);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 12, out.begin() + 15), std::vector<std::uint8_t>(3, 255));
}

TEST(Halftone, WindowOfAPaletteFrame) {
  // A 4-bit frame's window: its colours through the palette, the window's
  // own rows and columns.
  std::vector<std::uint8_t> palette(768, 0);
  palette[3 * 1] = 200;
  palette[3 * 2 + 2] = 90;
  const std::uint8_t rows[2][4] = {{0x12, 0x21, 0, 0}, {0x11, 0x22, 0, 0}};
  const zet::FrameView frame{rows[0], 4, 4, 2, 4, palette.data()};
  std::vector<std::uint8_t> out;
  const zet::FrameView view = zet::halftoneWindow(frame, {1, 0, 2, 2, 0}, out);
  ASSERT_EQ(view.width, 2u);
  // Pixels 1 and 2 of each row: indices 2, 2 and 1, 2.
  const std::vector<std::uint8_t> expected = {90, 0, 0, 90, 0, 0, 0, 0, 200, 90, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 12), expected);
}

}  // namespace
