// The row converters of every depth, which read through the pixel
// accessors: bit packing, 5-5-5 expansion, alpha kept or cleared,
// bottom-up rows and a start column inside the row.
#include <gtest/gtest.h>

#include <vector>

#include "zetutil/media/input/pipeline/row_converters.h"

namespace zet {
namespace {

// Entry i is (i, 255 - i, i ^ 0x55).
std::vector<std::uint8_t> testPalette() {
  std::vector<std::uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = std::uint8_t(i);
    palette[3 * i + 1] = std::uint8_t(255 - i);
    palette[3 * i + 2] = std::uint8_t(i ^ 0x55);
  }
  return palette;
}

std::uint32_t entry(std::uint32_t i) { return (i << 16) | ((255 - i) << 8) | (i ^ 0x55); }

TEST(RowConverters, EveryDepthGivesAlphaRedGreenBlue) {
  const std::vector<std::uint8_t> palette = testPalette();
  struct Case {
    const char* name;
    std::uint32_t depth;
    bool keepAlpha;
    std::vector<std::uint8_t> row;  // the second row of the frame, read from column 1 on
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"1 bit", 1, false, {0b01101000}, {entry(1), entry(1), entry(0), entry(1)}},
      {"2 bits", 2, false, {0b00011011, 0b11000000}, {entry(1), entry(2), entry(3), entry(3)}},
      // 3-bit indices 0..7 straddle byte boundaries.
      {"3 bits", 3, false, {0b00000101, 0b00111001, 0b01110111},
       {entry(1), entry(2), entry(3), entry(4), entry(5), entry(6), entry(7)}},
      {"4 bits", 4, false, {0xAB, 0xCD}, {entry(0xB), entry(0xC), entry(0xD)}},
      {"8 bits", 8, false, {9, 200, 255}, {entry(200), entry(255)}},
      {"5-5-5", 16, false, {0, 0, 0x1F, 0x7C, 0xE0, 0x83}, {0x00F800F8, 0x0000F800}},
      {"24 bits", 24, false, {1, 2, 3, 4, 5, 6}, {0x00060504}},
      {"32 bits, alpha kept", 32, true, {1, 2, 3, 4, 5, 6, 7, 8}, {0x08070605}},
      {"32 bits, alpha cleared", 32, false, {1, 2, 3, 4, 5, 6, 7, 8}, {0x00070605}},
  };
  for (const Case& c : cases) {
    // Two rows stored bottom-up: the frame's row 1 comes first in memory.
    const std::size_t pitch = c.row.size();
    std::vector<std::uint8_t> bytes(c.row);
    bytes.resize(2 * pitch, 0xEE);
    const FrameView frame{bytes.data() + pitch, -static_cast<std::ptrdiff_t>(pitch), 8, 2, c.depth, palette.data()};
    std::vector<std::uint32_t> out(c.expected.size() + 1, 0xDEADBEEF);
    rowConverterFor(c.depth, c.keepAlpha)(frame, 1, 1, static_cast<std::uint32_t>(c.expected.size()), out.data());
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin(), out.end() - 1), c.expected) << c.name;
    EXPECT_EQ(out.back(), 0xDEADBEEF) << c.name;
  }
  EXPECT_EQ(rowConverterFor(12, false), nullptr);
}

}  // namespace
}  // namespace zet
