/*
 * Answers nearest-palette-entry lookups by a linear search over a palette range and remembers each
 * answer in a table indexed by 6-bit colour. indexOf in the header reads the table first and calls
 * search only for an entry not yet filled. clear must follow any change of the palette or range,
 * since stored answers are never checked again.
 */
#include "zetutil/media/palette/colour_cache.h"

#include <algorithm>

#include "zetutil/media/palette/squared_difference.h"

namespace zet {

void ColourCache::clear() { std::fill(entries_.begin(), entries_.end(), std::uint16_t{0}); }

std::uint8_t ColourCache::search(std::uint32_t colour, const std::uint8_t* palette, std::uint32_t start,
                                 std::uint32_t count) {
  const std::uint16_t* square = squaredDifferences();
  // Unpacks the 18-bit index: red in bits 12 to 17, green 6 to 11, blue 0 to 5, each 0 to 63.
  const std::uint32_t red = colour >> 12, green = (colour >> 6) & 63, blue = colour & 63;
  std::uint32_t best = 0;
  std::uint32_t bestDistance = ~std::uint32_t{0};
  for (std::uint32_t offset = 0; offset < count; ++offset) {
    const std::uint8_t* entry = palette + 3 * (start + offset);
    // Palette channels are cut to 6 bits with >> 2, so each table read pairs two 6-bit values as
    // (source << 6) | entry; for example red 40 against an entry red of 170 reads square[40 * 64 +
    // 42].
    const std::uint32_t distance = square[(red << 6) | (entry[0] >> 2)] + square[(green << 6) | (entry[1] >> 2)] +
                                   square[(blue << 6) | (entry[2] >> 2)];
    // Strict < keeps the earliest of equal distances; a distance of 0 cannot be beaten, so the
    // search stops there.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = offset;
      if (distance == 0) break;
    }
  }
  // Stored with kKnown added so the zero-filled table reads as not looked up, even for index 0.
  entries_[colour] = static_cast<std::uint16_t>(start + best + kKnown);
  return static_cast<std::uint8_t>(start + best);
}

}  // namespace zet
