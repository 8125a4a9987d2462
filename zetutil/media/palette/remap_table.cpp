/*
 * Maps each of the 256 source indices to the nearest entry of the built range by a brute-force
 * search over that range.
 */
#include "zetutil/media/palette/remap_table.h"

#include <cstdlib>

namespace zet {

RemapTable buildRemapTable(const std::uint8_t* sourcePalette, const std::uint8_t* palette, std::uint32_t start,
                           std::uint32_t count) {
  RemapTable table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    const std::uint8_t* colour = sourcePalette + 3 * i;
    // An index outside the range starts its search at the range start.
    const std::uint32_t first = i >= start && i < start + count ? i - start : 0;
    std::uint32_t best = start + first;
    std::uint64_t bestCost = ~std::uint64_t{0};
    for (std::uint32_t step = 0; step < count; ++step) {
      const std::uint32_t j = start + (first + step) % count;
      const std::uint8_t* entry = palette + 3 * j;
      const std::int64_t dr = colour[0] - entry[0], dg = colour[1] - entry[1], db = colour[2] - entry[2];
      // Colour distance is scaled by 256, so the index distance, at most 255, only breaks ties;
      // e.g. equal colours at 40 and 45 for i = 42 give 40.
      const std::uint64_t cost = 256 * static_cast<std::uint64_t>(dr * dr + dg * dg + db * db) +
                                 static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(i) - j));
      if (cost < bestCost) {
        bestCost = cost;
        best = j;
        // Cost 0 needs j == i and an exact colour, which no later entry can beat.
        if (cost == 0) break;
      }
    }
    table[i] = static_cast<std::uint8_t>(best);
  }
  return table;
}

}  // namespace zet
