/*
 * Checks the constant JPEG tables. The zig-zag order must visit each of the 64 positions once
 * along the diagonals. scaledJpegQuant must scale the example quantisation tables by quality,
 * clamping the quality to 1..100 and every step to 1..255. Each standard Huffman definition must
 * have as many symbols as its counts add up to, all distinct, and leave the all-ones code unused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "zetutil/media/still/jpeg_tables.h"

namespace zet::still {
namespace {

TEST(JpegTables, ZigZagIsAPermutationThatWalksTheDiagonals) {
  const std::set<int> positions(kJpegZigZag.begin(), kJpegZigZag.end());
  EXPECT_EQ(positions.size(), 64u);
  // The first ten entries walk the first four anti-diagonals, changing direction on each one.
  const std::array<std::uint8_t, 10> start = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), kJpegZigZag.begin()));
  // These check points are where the walk turns at the top and left edges, and the last two
  // positions.
  EXPECT_EQ(kJpegZigZag[27], 6);
  EXPECT_EQ(kJpegZigZag[35], 56);
  EXPECT_EQ(kJpegZigZag[36], 57);
  EXPECT_EQ(kJpegZigZag[62], 62);
  EXPECT_EQ(kJpegZigZag[63], 63);
}

TEST(JpegTables, QualityScalesTheExampleTables) {
  struct Case {
    int quality;
    std::uint8_t first, last;  // luminance entries 0 and 63 (16 and 99 unscaled)
  };
  // The cases follow a scale of 200 - 2q percent from quality 50 up and 5000/q percent below it,
  // rounded to the nearest integer.
  const Case cases[] = {
      {50, 16, 99},    // unchanged
      {75, 8, 50},     // 50 %: 49.5 rounds up
      {90, 3, 20},     // 20 %: 3.2 and 19.8
      {100, 1, 1},     // 0 %: kept at the smallest step
      {101, 1, 1},     // clamped to 100
      {25, 32, 198},   // 200 %
      {10, 80, 255},   // 500 %: 495 kept within 8 bits
      {1, 255, 255},   // 5000 %
      {0, 255, 255},   // clamped to 1
      {-7, 255, 255},  // clamped to 1
  };
  for (const Case& c : cases) {
    const auto table = scaledJpegQuant(kJpegLuminanceQuant, c.quality);
    EXPECT_EQ(table[0], c.first) << "quality " << c.quality;
    EXPECT_EQ(table[63], c.last) << "quality " << c.quality;
  }
  // Quality 50 leaves the chrominance table as it is, and quality 100 brings every step down to 1.
  EXPECT_EQ(scaledJpegQuant(kJpegChrominanceQuant, 50), kJpegChrominanceQuant);
  const auto ones = scaledJpegQuant(kJpegChrominanceQuant, 100);
  EXPECT_TRUE(std::all_of(ones.begin(), ones.end(), [](std::uint8_t v) { return v == 1; }));
}

TEST(JpegTables, HuffmanTablesAreCompletePrefixCodesWithoutTheAllOnesCode) {
  struct Case {
    const char* name;
    const JpegHuffmanDefinition& definition;
    int symbols;
  };
  const Case cases[] = {{"luminance DC", kJpegLuminanceDc, 12},
                        {"chrominance DC", kJpegChrominanceDc, 12},
                        {"luminance AC", kJpegLuminanceAc, 162},
                        {"chrominance AC", kJpegChrominanceAc, 162}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.definition.symbolCount, c.symbols) << c.name;
    EXPECT_EQ(std::accumulate(c.definition.counts.begin(), c.definition.counts.end(), 0), c.symbols) << c.name;
    // Code space used, in units of 2^-16: the codes must fit and leave
    // room for the all-ones code the format reserves.
    long used = 0;
    // A code of length L uses 2^(16-L) of the 65536 units, so one 1-bit code takes 32768. A sum of
    // 65536 or more would leave no room for the all-ones code.
    for (int length = 1; length <= 16; ++length) used += long{c.definition.counts[length - 1]} << (16 - length);
    EXPECT_LT(used, 65536) << c.name;
    // Repeated symbols would show up as a set smaller than the count.
    const std::set<int> distinct(c.definition.symbols, c.definition.symbols + c.definition.symbolCount);
    EXPECT_EQ(static_cast<int>(distinct.size()), c.symbols) << c.name;
  }
}

}  // namespace
}  // namespace zet::still
