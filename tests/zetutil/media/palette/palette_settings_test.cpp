// The palette options of GFileOpen, kept within the palette.
#include <gtest/gtest.h>

#include "zetutil/media/palette/palette_settings.h"

namespace {

// Each case gives flags, frames per palette, start, size and rotating count, and the expected
// values show how they are kept within the palette. Mode is flags minus one, and zero frames
// becomes 65536. Size is held between 1 and 256, and start is lowered until start plus size fits
// in 256, so 250 + 20 becomes 236 + 20. Rotating is capped at (size + 1) / 2, so a size of 7
// allows 4.
TEST(PaletteSettings, ClampedToThePalette) {
  struct Case {
    std::uint32_t flags, frames, start, size, rotating;
    zet::PaletteSettings expected;
  } cases[] = {
      {1, 0, 0, 256, 0, {0, 65536, 0, 256, 0, 0, 0}},
      {2, 10, 250, 20, 0, {1, 10, 236, 20, 0, 0, 0}},  // start + size past 256
      {3, 1, 5, 0, 9, {2, 1, 5, 1, 1, 0, 0}},          // size 0 is 1, rotating at most (1 + 1) / 2
      {3, 1, 300, 999, 200, {2, 1, 0, 256, 128, 0, 0}},
      {2, 1, 0, 7, 9, {1, 1, 0, 7, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    const zet::PaletteSettings s = zet::clampedPaletteSettings(c.flags, c.frames, c.start, c.size, c.rotating, 0, 0);
    EXPECT_EQ(s.mode, c.expected.mode);
    EXPECT_EQ(s.framesPerPalette, c.expected.framesPerPalette);
    EXPECT_EQ(s.start, c.expected.start) << c.start << " " << c.size;
    EXPECT_EQ(s.size, c.expected.size);
    EXPECT_EQ(s.rotating, c.expected.rotating);
  }
}

}  // namespace
