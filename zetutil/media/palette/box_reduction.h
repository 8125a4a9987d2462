// Reducing a colour histogram to a few colours by splitting boxes of
// colours: each split is the cut along one or more channels that leaves the
// least weighted squared error, and the box whose split gains most is
// split next.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "zetutil.h"

namespace zet {

using Rgb = std::array<std::uint8_t, 3>;

// The colours of at most `k` boxes (fewer when splitting gains nothing more
// or the callback asks to stop), in box order; empty when the histogram
// holds no colour. `counts` has 2^18 entries indexed like the colour cache.
// With a callback, "Reducing the number of colors (%i%%)..." is reported
// before each split, at level 1 the first time; a non-zero answer keeps
// the boxes made so far.
std::vector<Rgb> reduceColours(const std::vector<std::uint64_t>& counts, std::uint32_t k, GFileCallback callback);

}  // namespace zet
