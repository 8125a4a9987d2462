// The peers' colour conversion: greys survive it exactly, colours within
// the rounding of 4:2:0 chroma, and a codec's padded or interleaved planes
// are read into the plain layout.
#include "bench/i420_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using movra::bench::I420Picture;

std::vector<std::uint8_t> flat(std::uint32_t width, std::uint32_t height, std::uint8_t b, std::uint8_t g,
                               std::uint8_t r) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {b, g, r, 255});
  return pixels;
}

TEST(I420Picture, GreysComeBackExactlyAndColoursWithinTwoSteps) {
  for (int level = 0; level < 256; ++level) {
    const auto grey = static_cast<std::uint8_t>(level);
    const I420Picture picture = movra::bench::toI420(flat(4, 2, grey, grey, grey), 4, 2);
    EXPECT_EQ(picture.plane(0)[0], grey);
    EXPECT_EQ(picture.plane(1)[0], 128);
    EXPECT_EQ(picture.plane(2)[0], 128);
    EXPECT_EQ(movra::bench::toBgra(picture), flat(4, 2, grey, grey, grey)) << level;
  }
  struct Colour {
    std::uint8_t b, g, r;
  };
  for (const Colour& c : {Colour{0, 0, 255}, Colour{0, 255, 0}, Colour{255, 0, 0}, Colour{40, 200, 120},
                          Colour{250, 10, 90}}) {
    const std::vector<std::uint8_t> back = movra::bench::toBgra(movra::bench::toI420(flat(2, 2, c.b, c.g, c.r), 2, 2));
    EXPECT_LE(std::abs(back[0] - c.b), 2) << int{c.b} << " " << int{c.g} << " " << int{c.r};
    EXPECT_LE(std::abs(back[1] - c.g), 2) << int{c.b} << " " << int{c.g} << " " << int{c.r};
    EXPECT_LE(std::abs(back[2] - c.r), 2) << int{c.b} << " " << int{c.g} << " " << int{c.r};
  }
}

TEST(I420Picture, ChromaIsTheMeanOfEach2x2BlockAndOddEdgesUseWhatTheyHave) {
  // 3 x 1: the first chroma sample covers a red and a blue pixel, the
  // second the lone green one at the edge.
  const std::vector<std::uint8_t> pixels = {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
  const I420Picture picture = movra::bench::toI420(pixels, 3, 1);
  const I420Picture red = movra::bench::toI420(flat(1, 1, 0, 0, 255), 1, 1);
  const I420Picture blue = movra::bench::toI420(flat(1, 1, 255, 0, 0), 1, 1);
  const I420Picture green = movra::bench::toI420(flat(1, 1, 0, 255, 0), 1, 1);
  EXPECT_NEAR(picture.plane(1)[0], (red.plane(1)[0] + blue.plane(1)[0]) / 2.0, 1.0);
  EXPECT_NEAR(picture.plane(2)[0], (red.plane(2)[0] + blue.plane(2)[0]) / 2.0, 1.0);
  EXPECT_EQ(picture.plane(1)[1], green.plane(1)[0]);
  EXPECT_EQ(picture.plane(2)[1], green.plane(2)[0]);
}

TEST(I420Picture, CopiesPaddedAndInterleavedPlanes) {
  // A 4 x 2 picture in rows of 8 bytes, Cb and Cr interleaved as some
  // encoders keep them.
  const std::uint8_t luma[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0};
  const std::uint8_t chroma[8] = {10, 20, 11, 21, 0, 0, 0, 0};
  movra::bench::PlaneView view;
  view.plane[0] = luma, view.plane[1] = chroma, view.plane[2] = chroma + 1;
  view.stride[0] = view.stride[1] = view.stride[2] = 8;
  view.chromaStep = 2;
  const I420Picture picture = movra::bench::copyPlanes(view, 4, 2);
  EXPECT_EQ(picture.data, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 20, 21}));
}

}  // namespace
