// The box splitting of a colour histogram, on histograms small enough to
// work out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zetutil/media/palette/box_reduction.h"
#include "zetutil/media/palette/colour_cache.h"

namespace {

using zet::Rgb;

struct Count {
  std::uint32_t red, green, blue;  // 6-bit
  std::uint64_t count;
};

std::vector<std::uint64_t> histogram(const std::vector<Count>& colours) {
  std::vector<std::uint64_t> counts(std::size_t{1} << 18, 0);
  for (const Count& c : colours) counts[(c.red << 12) | (c.green << 6) | c.blue] = c.count;
  return counts;
}

// Four reds 0..3 once each: every first cut of {r,g,b} (t = 0, 1, 2) leaves
// an error of 30 x 2, so the first one found (t = 0) is taken: {0} and
// {1, 2, 3} with the mean 2. The later subsets {r,b}, {r,g} and {r} tie and
// lose; {g,b}, {b} and {g} leave a part empty.
TEST(BoxReduction, FirstSplitsOfFourRedsWorkedByHand) {
  const auto counts = histogram({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}});
  struct Case {
    std::uint32_t k;
    std::vector<Rgb> boxes;
  } cases[] = {
      {1, {{4, 0, 0}}},                              // the mean 1 (6 / 4) times 4
      {2, {{0, 0, 0}, {8, 0, 0}}},
      // {1, 2, 3}: t = 1 gives {1} and {2, 3} (error 30), t = 2 ties.
      {3, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}},
      {4, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}}},
      {5, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}}},  // nothing gains any more
  };
  for (const Case& c : cases) EXPECT_EQ(zet::reduceColours(counts, c.k, nullptr), c.boxes) << "k " << c.k;
}

// Black, blue 10 and red 20: {r,g,b} at t = 10 keeps black and blue
// together (blue's error 12 x 100) and beats t = 0 (black alone, red's
// 30 x 400 + 12 x 100 against blue); {g,b} and {b} cut red off black
// (30 x 400). A part of two colours takes the colour of its larger count,
// the earlier one on a tie, exactly.
TEST(BoxReduction, ChannelSubsetsAndTwoColourParts) {
  struct Case {
    std::vector<Count> colours;
    std::uint32_t k;
    std::vector<Rgb> boxes;
  } cases[] = {
      {{{0, 0, 0, 1}, {0, 0, 10, 1}, {20, 0, 0, 1}}, 2, {{0, 0, 0}, {81, 0, 0}}},
      {{{0, 0, 0, 1}, {0, 0, 10, 1}, {20, 0, 0, 1}}, 3, {{0, 0, 0}, {81, 0, 0}, {0, 0, 40}}},
      {{{0, 0, 0, 1}, {0, 0, 10, 3}, {20, 0, 0, 1}}, 2, {{0, 0, 40}, {81, 0, 0}}},
      // One colour: split once into itself twice, then nothing gains.
      {{{63, 32, 0, 5}}, 4, {{255, 130, 0}, {255, 130, 0}}},
      // Two colours: a box each, exact.
      {{{63, 63, 63, 1}, {1, 2, 3, 9}}, 8, {{4, 8, 12}, {255, 255, 255}}},
  };
  for (const Case& c : cases) EXPECT_EQ(zet::reduceColours(histogram(c.colours), c.k, nullptr), c.boxes);
}

TEST(BoxReduction, BoxesOfThreeOrMoreColoursStayAtOrBelow252) {
  const auto boxes = zet::reduceColours(histogram({{63, 63, 63, 1}, {62, 63, 63, 1}, {63, 62, 63, 1}}), 1, nullptr);
  EXPECT_EQ(boxes, (std::vector<Rgb>{{248, 248, 252}}));
}

TEST(BoxReduction, NoColoursGiveNoBoxes) {
  EXPECT_TRUE(zet::reduceColours(histogram({}), 10, nullptr).empty());
}

// Counts past 32 bits: sums of count x channel^2 x 58 need 64 bits; the
// result is the one of the same proportions in small counts.
TEST(BoxReduction, LargeCountsGiveTheSameBoxesAsSmallOnes) {
  const std::uint64_t large = std::uint64_t{1} << 40;
  const auto small = histogram({{0, 10, 0, 1}, {5, 40, 3, 2}, {60, 2, 9, 3}, {33, 33, 33, 1}});
  const auto big = histogram({{0, 10, 0, large}, {5, 40, 3, 2 * large}, {60, 2, 9, 3 * large}, {33, 33, 33, large}});
  for (std::uint32_t k = 1; k <= 4; ++k) EXPECT_EQ(zet::reduceColours(big, k, nullptr), zet::reduceColours(small, k, nullptr));
}

std::vector<std::pair<std::uint32_t, std::string>> reports;
std::uint8_t answer = 0;
std::uint8_t ZET_CALL recordReport(const char* text, std::uint32_t level) {
  reports.emplace_back(level, text);
  return reports.size() >= 3 ? answer : 0;
}

TEST(BoxReduction, ReportsEachSplitAndStopsWhenAsked) {
  const auto counts = histogram({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}});
  reports.clear();
  answer = 1;  // stop at the third report: two splits made
  EXPECT_EQ(zet::reduceColours(counts, 4, recordReport).size(), 3u);
  const std::vector<std::pair<std::uint32_t, std::string>> expected = {
      {1, "Reducing the number of colors (1%)..."},
      {0, "Reducing the number of colors (26%)..."},
      {0, "Reducing the number of colors (51%)..."},
  };
  EXPECT_EQ(reports, expected);
}

}  // namespace
