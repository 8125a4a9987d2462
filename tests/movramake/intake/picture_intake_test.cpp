/*
 * Checks takePicture, which turns 4-byte B, G, R, A pixels into luma, Cr, Cb and alpha planes.
 * Luma and alpha are set per pixel, luma by 16 + (263 R + 516 G + 100 B) / 1024. Each Cr and Cb
 * value comes from the sums over a 2x2 cell, divided by 4096 toward zero. Odd sizes pair the last
 * row or column with itself, padding repeats the last real row and column, a negative pitch reads
 * rows upward, and one or three threads must give the same planes.
 */
#include "movramake/intake/picture_intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "movramake/pipeline/processor_count.h"

namespace movra {
namespace {

struct Bgra {
  std::uint8_t b, g, r, a;
};

// Owns buffers sized by the geometry and points FramePlanes at them. With chroma false, the Cr and
// Cb pointers are null, which the bottom-up test uses.
struct Planes {
  explicit Planes(const PlaneGeometry& g, bool chroma = true)
      : luma(g.lumaBytes()), cr(g.chromaBytes()), cb(g.chromaBytes()), alpha(g.lumaBytes()) {
    frame.plane = {luma.data(), chroma ? cr.data() : nullptr, chroma ? cb.data() : nullptr, alpha.data()};
  }
  std::vector<std::uint8_t> luma, cr, cb, alpha;
  FramePlanes frame;
};

TEST(PictureIntake, ConvertsOneCellWithTheStudioRangeFormulas) {
  // One 2x2 cell: luma per pixel, chroma from the cell's sums.
  const Bgra pixels[4] = {{10, 20, 200, 1}, {0, 255, 0, 2}, {255, 0, 0, 3}, {128, 128, 128, 4}};
  // Pitch 8 is two 4-byte pixels; luma[8] and luma[9] are the second row, so this plane's rows are
  // 8 bytes long.
  const PictureLayout layout{2, 2, 8, planeGeometry(2, 2)};
  Planes planes(layout.planes);
  takePicture(reinterpret_cast<const std::uint8_t*>(pixels), layout, planes.frame);

  // Here 263 x 200 + 516 x 20 + 100 x 10 = 63920, and 63920 / 1024 = 62, so the luma value is 78.
  EXPECT_EQ(planes.luma[0], 16 + (263 * 200 + 516 * 20 + 100 * 10) / 1024);
  EXPECT_EQ(planes.luma[1], 16 + (516 * 255) / 1024);
  EXPECT_EQ(planes.luma[8], 16 + (100 * 255) / 1024);
  EXPECT_EQ(planes.luma[9], 16 + (879 * 128) / 1024);
  const int reds = 200 + 0 + 0 + 128, greens = 20 + 255 + 0 + 128, blues = 10 + 0 + 255 + 128;
  // The sums are 328, 403 and 393, so Cr's weighted sum is 147600 - 151931 - 28689 = -33020, and /
  // 4096 = -8.06, giving 120. Cb's weighted sum is 6900, giving 129.
  EXPECT_EQ(planes.cr[0], static_cast<std::uint8_t>(128 + (450 * reds - 377 * greens - 73 * blues) / 4096));
  EXPECT_EQ(planes.cb[0], static_cast<std::uint8_t>(128 + (450 * blues - 298 * greens - 152 * reds) / 4096));
  EXPECT_EQ(planes.alpha[0], 1);
  EXPECT_EQ(planes.alpha[1], 2);
  EXPECT_EQ(planes.alpha[8], 3);
  EXPECT_EQ(planes.alpha[9], 4);
}

TEST(PictureIntake, ChromaDividesTowardZero) {
  // Pure green: Cr's weighted sum is -377 x 1020 = -384540, / 4096 = -93.88,
  // which truncates to -93 (a floor would give -94).
  const Bgra green{0, 255, 0, 0};
  const Bgra pixels[4] = {green, green, green, green};
  const PictureLayout layout{2, 2, 8, planeGeometry(2, 2)};
  Planes planes(layout.planes);
  takePicture(reinterpret_cast<const std::uint8_t*>(pixels), layout, planes.frame);
  EXPECT_EQ(planes.cr[0], 128 - 93);
}

TEST(PictureIntake, OddSizesPairTheLastRowAndColumnWithThemselvesAndReplicatePadding) {
  const std::uint32_t width = 33, height = 3;
  std::vector<Bgra> pixels(width * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixels[y * width + x] = {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 60),
                               static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(x)};
    }
  }
  const PictureLayout layout{width, height, static_cast<std::ptrdiff_t>(width * 4), planeGeometry(width, height)};
  Planes planes(layout.planes);
  takePicture(reinterpret_cast<const std::uint8_t*>(pixels.data()), layout, planes.frame);

  const PlaneGeometry& g = layout.planes;
  ASSERT_EQ(g.lumaWidth, 40u);
  for (std::uint32_t y = 0; y < g.lumaHeight; ++y) {
    // Rows from 3 up to lumaHeight must repeat row 2. Padding columns 33..39 repeat column 32,
    // whose alpha is 32 because each pixel's alpha is its x.
    const std::uint32_t source = std::min(y, height - 1);
    for (std::uint32_t x = width; x < g.lumaWidth; ++x) {
      EXPECT_EQ(planes.luma[y * g.lumaWidth + x], planes.luma[source * g.lumaWidth + width - 1]);
      EXPECT_EQ(planes.alpha[y * g.lumaWidth + x], 32);
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      EXPECT_EQ(planes.luma[y * g.lumaWidth + x], planes.luma[source * g.lumaWidth + x]);
    }
  }
  // The last chroma column comes from column 32 counted twice; chroma rows
  // below the picture repeat chroma row 1 (made of row 2 paired with itself).
  const Bgra last = pixels[2 * width + 32];
  const int reds = 4 * last.r, greens = 4 * last.g, blues = 4 * last.b;
  EXPECT_EQ(planes.cr[1 * g.chromaWidth + 16],
            static_cast<std::uint8_t>(128 + (450 * reds - 377 * greens - 73 * blues) / 4096));
  for (std::uint32_t y = 2; y < g.chromaHeight; ++y) {
    for (std::uint32_t x = 0; x < g.chromaWidth; ++x) {
      // 33 pixels make chroma columns 0..16, so min(x, 16) maps the padding columns to column 16,
      // and every chroma row from 2 on repeats row 1.
      EXPECT_EQ(planes.cb[y * g.chromaWidth + x], planes.cb[g.chromaWidth + std::min(x, 16u)]);
    }
  }
}

TEST(PictureIntake, NegativePitchReadsABottomUpPicture) {
  // Rows stored bottom-up: the pixels pointer is the top row, at the end.
  const Bgra top{0, 0, 255, 0}, bottom{255, 0, 0, 0};
  const Bgra stored[2] = {bottom, top};
  // Pitch -4 steps one 4-byte pixel back per row. The top pixel is red 255 (luma 16 + 65 = 81) and
  // the bottom one is blue 255 (luma 16 + 24 = 40).
  const PictureLayout layout{1, 2, -4, planeGeometry(1, 2)};
  Planes planes(layout.planes, false);
  takePicture(reinterpret_cast<const std::uint8_t*>(stored + 1), layout, planes.frame);
  EXPECT_EQ(planes.luma[0], 16 + 263 * 255 / 1024);
  EXPECT_EQ(planes.luma[8], 16 + 100 * 255 / 1024);
}

// Taller than the rows one thread takes at a time, with a partial last share:
// every row converted once and right, whatever the threads.
TEST(PictureIntake, EveryRowOfATallPictureIsConvertedWithAnyThreadCount) {
  // 77 rows is odd, so the last of the 39 chroma rows pairs row 76 with itself, as the min in the
  // expected sums below does.
  const std::uint32_t width = 6, height = 77;
  std::vector<Bgra> pixels(width * height);
  for (std::uint32_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 29),
                 static_cast<std::uint8_t>(i)};
  }
  const PictureLayout layout{width, height, static_cast<std::ptrdiff_t>(width * 4), planeGeometry(width, height)};
  const PlaneGeometry& g = layout.planes;
  // setProcessorCount returns the count it replaces, which is kept here and put back after both
  // runs.
  const std::uint32_t previous = setProcessorCount(1);
  for (const std::uint32_t threads : {1u, 3u}) {
    setProcessorCount(threads);
    Planes planes(g);
    takePicture(reinterpret_cast<const std::uint8_t*>(pixels.data()), layout, planes.frame);
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const Bgra p = pixels[y * width + x];
        ASSERT_EQ(planes.luma[y * g.lumaWidth + x], 16 + (263 * p.r + 516 * p.g + 100 * p.b) / 1024) << x << "," << y;
        ASSERT_EQ(planes.alpha[y * g.lumaWidth + x], p.a);
      }
    }
    for (std::uint32_t y = 0; y < (height + 1) / 2; ++y) {
      for (std::uint32_t x = 0; x < width / 2; ++x) {
        int reds = 0, greens = 0, blues = 0;
        for (const std::uint32_t row : {2 * y, std::min(2 * y + 1, height - 1)}) {
          for (const std::uint32_t column : {2 * x, 2 * x + 1}) {
            const Bgra p = pixels[row * width + column];
            reds += p.r, greens += p.g, blues += p.b;
          }
        }
        ASSERT_EQ(planes.cr[y * g.chromaWidth + x],
                  static_cast<std::uint8_t>(128 + (450 * reds - 377 * greens - 73 * blues) / 4096));
        ASSERT_EQ(planes.cb[y * g.chromaWidth + x],
                  static_cast<std::uint8_t>(128 + (450 * blues - 298 * greens - 152 * reds) / 4096));
      }
    }
  }
  setProcessorCount(previous);
}

}  // namespace
}  // namespace movra
