// Mapping source colours onto a palette: the remap table of palette
// sources and the colour cache of deeper ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zetutil/media/palette/colour_cache.h"
#include "zetutil/media/palette/remap_table.h"
#include "zetutil/media/palette/squared_difference.h"

namespace {

void setColour(std::vector<std::uint8_t>& palette, std::uint32_t index, std::uint8_t red, std::uint8_t green,
               std::uint8_t blue) {
  palette[3 * index] = red;
  palette[3 * index + 1] = green;
  palette[3 * index + 2] = blue;
}

TEST(RemapTable, SearchStartsAtTheIndexItselfAndPrefersNearIndices) {
  // The palette holds grey 50 at 5 and at 200, red at 20; every other entry
  // is white.
  std::vector<std::uint8_t> palette(768, 255), source(768, 255);
  setColour(palette, 5, 50, 50, 50);
  setColour(palette, 200, 50, 50, 50);
  setColour(palette, 20, 200, 0, 0);
  for (const std::uint32_t i : {3u, 199u, 250u, 7u}) setColour(source, i, 50, 50, 50);
  setColour(source, 30, 190, 0, 0);
  const zet::RemapTable all = zet::buildRemapTable(source.data(), palette.data(), 0, 256);
  EXPECT_EQ(all[3], 5);      // 5 is 2 away, 200 is 197
  EXPECT_EQ(all[199], 200);  // the nearer index
  EXPECT_EQ(all[250], 200);
  EXPECT_EQ(all[30], 20);    // nearest colour
  EXPECT_EQ(all[100], 100);  // white in place: found at once
  EXPECT_EQ(all[0], 0);

  // Range 10..29: grey 50 is not in it; among the equal whites the entry
  // nearest the index wins, and an index outside the range searches from
  // its start.
  const zet::RemapTable part = zet::buildRemapTable(source.data(), palette.data(), 10, 20);
  EXPECT_EQ(part[30], 20);
  EXPECT_EQ(part[12], 12);
  EXPECT_EQ(part[100], 29);
  EXPECT_EQ(part[0], 10);
  EXPECT_EQ(part[3], 20);  // grey: the red is nearer than white
}

TEST(ColourCache, RemembersEachSixBitColourUntilCleared) {
  std::vector<std::uint8_t> palette(768, 0);
  setColour(palette, 10, 0, 0, 0);
  setColour(palette, 11, 100, 100, 100);
  setColour(palette, 12, 102, 102, 101);  // the same in 6 bits as entry 11
  zet::ColourCache cache;
  EXPECT_EQ(cache.indexOf(0x656565, palette.data(), 10, 3), 11);  // the first of equal distances
  EXPECT_EQ(cache.indexOf(0x000102, palette.data(), 10, 3), 10);
  // Colours equal in 6 bits share one entry.
  EXPECT_EQ(cache.indexOf(0x646667, palette.data(), 10, 3), 11);
  setColour(palette, 11, 255, 255, 255);
  EXPECT_EQ(cache.indexOf(0x656565, palette.data(), 10, 3), 11);  // remembered
  cache.clear();
  EXPECT_EQ(cache.indexOf(0x656565, palette.data(), 10, 3), 12);
  EXPECT_EQ(cache.indexOf(0xFFFFFF, palette.data(), 10, 3), 11);
}

TEST(SquaredDifferences, HoldsTheSquareOfEachSixBitDifference) {
  const std::uint16_t* table = zet::squaredDifferences();
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[(63 << 6) | 0], 3969);
  EXPECT_EQ(table[(0 << 6) | 63], 3969);
  EXPECT_EQ(table[(20 << 6) | 23], 9);
  EXPECT_EQ(zet::squaredDifferences(), table);
}

}  // namespace
