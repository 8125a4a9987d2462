#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "zetutil/media/input/pipeline/colour_filters.h"
#include "zetutil/media/input/pipeline/median_denoise.h"

namespace zet {
namespace {

std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Runs the filters of `settings` on `pixels` laid out as one row.
std::vector<std::uint32_t> filtered(const ColourFilterSettings& settings, const std::vector<std::uint32_t>& pixels,
                                    std::uint32_t width = 0) {
  if (width == 0) width = static_cast<std::uint32_t>(pixels.size());
  const auto height = static_cast<std::uint32_t>(pixels.size() / width);
  WorkFrames frames;
  frames.reserve(width, height);
  std::copy(pixels.begin(), pixels.end(), frames.current());
  runColourFilters(settings, frames, width, height);
  return {frames.current(), frames.current() + pixels.size()};
}

TEST(ColourFilters, EachFilterMapsItsExamples) {
  struct Case {
    const char* name;
    ColourFilterSettings settings;
    std::vector<std::uint32_t> input, expected;
  };
  const Case cases[] = {
      {"brightness 200", {.brightness = 200}, {rgb(200, 100, 0, 77)}, {rgb(255, 200, 0, 77)}},
      {"brightness below 0", {.brightness = -50}, {rgb(200, 100, 0, 77)}, {rgb(0, 0, 0, 77)}},
      {"contrast 64", {.contrast = 64}, {rgb(64, 128, 191), rgb(65, 190, 0)}, {rgb(0, 128, 255), rgb(2, 252, 0)}},
      {"contrast above 128 counts as 128", {.contrast = 1000}, {rgb(126, 127, 255)}, {rgb(0, 255, 255)}},
      {"black clamp 16", {.blackClamp = 16}, {rgb(10, 16, 3, 9), rgb(10, 17, 3, 9)}, {rgb(0, 0, 0, 9), rgb(10, 17, 3, 9)}},
      // pow(c / 255, 2) x 255 rounded: 128 -> 64.25 -> 64, 255 stays.
      {"gamma 2", {.gamma = 2.0f}, {rgb(128, 255, 0, 5)}, {rgb(64, 255, 0, 5)}},
      {"gamma within 0.0001 of 1", {.gamma = 1.00005f}, {rgb(128, 1, 2)}, {rgb(128, 1, 2)}},
      // 0 to a negative power is infinite: clamped to 255.
      {"gamma below 0", {.gamma = -1.0f}, {rgb(0, 255, 51)}, {rgb(255, 255, 255)}},
      // Below 255 the base is below 1 and its power 0; 255 x 1/255 rounds to 1.
      {"gamma infinite", {.gamma = std::numeric_limits<float>::infinity()}, {rgb(0, 255, 254, 3)}, {rgb(0, 255, 0, 3)}},
      // Black clamp before contrast before brightness: (30, 30, 30) would
      // be clamped after brightness.
      {"clamp, contrast and brightness in order", {.contrast = 10, .brightness = 50, .blackClamp = 20},
       {rgb(20, 20, 20), rgb(30, 30, 30), rgb(255, 100, 10)}, {rgb(0, 0, 0), rgb(10, 10, 10), rgb(127, 48, 0)}},
  };
  for (const Case& c : cases) EXPECT_EQ(filtered(c.settings, c.input), c.expected) << c.name;
}

TEST(ColourFilters, GammaOfNotANumberLeavesThePicture) {
  ColourFilterSettings settings;
  settings.gamma = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(filtered(settings, {rgb(1, 2, 3)}), (std::vector<std::uint32_t>{rgb(1, 2, 3)}));
}

TEST(MedianDenoise, TakesEachChannelsMedianInsideAndKeepsTheBorder) {
  // 4 x 3: a bright speck in the middle row, and each channel of the
  // neighbourhoods different, alpha too.
  const std::vector<std::uint32_t> pixels = {
      0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10,  //
      0x11121314, 0xFFFFFFFF, 0x191A1B1C, 0xFF000000,  //
      0x21222324, 0x25262728, 0x292A2B2C, 0x2D2E2F30,  //
  };
  std::vector<std::uint32_t> out(pixels.size());
  medianDenoise(pixels.data(), out.data(), 4, 3);
  std::vector<std::uint32_t> expected = pixels;
  expected[5] = 0x191A1B1C;
  // Alpha's nine are 05 09 0D FF 19 FF 25 29 2D, blue's 08 0C 10 FF 1C 00 28 2C 30.
  expected[6] = 0x251A1B1C;
  EXPECT_EQ(out, expected);
  ColourFilterSettings settings;
  settings.denoise = 1;
  EXPECT_EQ(filtered(settings, pixels, 4), expected);
  // Frames without an inside stay as they are.
  std::vector<std::uint32_t> narrow(2 * 5, 0), narrowOut(2 * 5, 1);
  narrow[3] = 0xFFFFFFFF;
  medianDenoise(narrow.data(), narrowOut.data(), 2, 5);
  EXPECT_EQ(narrowOut, narrow);
}

}  // namespace
}  // namespace zet
