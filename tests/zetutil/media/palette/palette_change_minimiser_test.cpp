// Placing box colours into palette slots, worked out by hand on reds:
// distances are 100 x the red difference, costs the slot's weight times it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zetutil/media/palette/palette_change_minimiser.h"

namespace {

std::vector<std::uint8_t> paletteOfReds(const std::vector<std::uint8_t>& reds) {
  std::vector<std::uint8_t> palette(768, 0);
  for (std::size_t i = 0; i < reds.size(); ++i) palette[3 * (5 + i)] = reds[i];  // the range starts at 5
  return palette;
}

std::vector<std::uint8_t> redsOf(const std::vector<std::uint8_t>& palette, std::size_t count) {
  std::vector<std::uint8_t> reds;
  for (std::size_t i = 0; i < count; ++i) reds.push_back(palette[3 * (5 + i)]);
  return reds;
}

TEST(PaletteChangeMinimiser, KeepsTheCheaperOfTheTwoGreedyPlacements) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> oldReds;
    std::vector<std::uint64_t> slotWeights;
    std::vector<std::uint8_t> colourReds;
    std::vector<std::uint8_t> newReds;
  } cases[] = {
      // Colour side: 40 is cheapest in slot 1 (3 x 1000), 100 in slot 0
      // (1 x 10000); 100 is dearer and goes first, 40 to slot 1: 13000.
      // Slot side: slot 0 takes 40 (4000) before slot 1 takes 100 (3 x
      // 5000): 19000. The colour side wins.
      {"colour side", {0, 50}, {1, 3}, {40, 100}, {100, 40}},
      // Colour side: both colours cost 0 in slot 0 (weight 0); 30 is nearer
      // (1000 against 2000) and goes first, 0 to slot 1: 3 x 8000 = 24000.
      // Slot side: slot 1's cheapest is 30 (15000), dearer than slot 0's
      // (0), so slot 1 takes 30 and slot 0 takes 0: 15000. The slot side wins.
      {"slot side", {20, 80}, {0, 3}, {0, 30}, {0, 30}},
      // One colour for two slots: the colour side puts it in slot 1
      // (3000 < 4000), the slot side in slot 0 (the dearer slot): 3000
      // against 4000. The other slot keeps its colour.
      {"slot left over", {0, 50}, {1, 3}, {40}, {0, 40}},
      // No weights (no frame yet): the nearest colours go in place.
      {"no weights", {0, 100, 200}, {0, 0, 0}, {190, 10, 90}, {10, 90, 190}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> palette = paletteOfReds(c.oldReds);
    std::uint64_t weights[256] = {};
    for (std::size_t i = 0; i < c.slotWeights.size(); ++i) weights[5 + i] = c.slotWeights[i];
    std::vector<zet::Rgb> colours;
    for (const std::uint8_t red : c.colourReds) colours.push_back({red, 0, 0});
    const auto count = static_cast<std::uint32_t>(c.oldReds.size());
    zet::placeWithFewestChanges(colours, palette.data(), 5, count, weights, nullptr);
    EXPECT_EQ(redsOf(palette, count), c.newReds) << c.what;
  }
}

std::vector<std::string> messages;
std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  messages.push_back(std::to_string(level) + " " + text);
  return 0;
}

TEST(PaletteChangeMinimiser, SaysSoAtLevelOne) {
  std::vector<std::uint8_t> palette(768, 0);
  const std::uint64_t weights[256] = {};
  messages.clear();
  zet::placeWithFewestChanges({{1, 2, 3}}, palette.data(), 0, 4, weights, recordMessage);
  EXPECT_EQ(messages, std::vector<std::string>{"1 Minimizing palette changes..."});
  EXPECT_EQ(palette[0], 1);
}

}  // namespace
