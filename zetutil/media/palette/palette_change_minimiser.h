// Placing a new set of colours into palette slots so that the pictures on
// screen change little: a colour goes where a similar colour was, and the
// slots that many pixels of the last frame use are disturbed least.
#pragma once

#include <cstdint>
#include <vector>

#include "zetutil/media/palette/box_reduction.h"

namespace zet {

// Places `colours` (at most `count`) into entries first..first + count - 1
// of `palette` (256 x R, G, B, the old colours on entry). `weights[i]` is
// how many pixels of the last frame use entry i. Two greedy placements are
// made, one choosing colours for slots' sake and one slots for colours'
// sake; the one that moves fewer weighted pixels less far is kept. Slots
// no colour goes to keep their old colours. With a callback,
// "Minimizing palette changes..." is reported at level 1 first.
void placeWithFewestChanges(const std::vector<Rgb>& colours, std::uint8_t* palette, std::uint32_t first,
                            std::uint32_t count, const std::uint64_t* weights, GFileCallback callback);

}  // namespace zet
