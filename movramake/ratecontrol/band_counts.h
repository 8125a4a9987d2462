// Byte counts of one band of a plane, for the estimates that count only the
// samples meeting some test. Samples that fail it go to spare slots past the
// 256 values, so that the counting loop has no branch for a photograph's
// noise to mispredict; most samples fail, and eight spare slots taken in
// turn keep their increments from waiting on each other through one word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace movra {

inline constexpr unsigned kCountedValues = 256, kSpareSlots = 8;
using BandCounts = std::array<std::uint32_t, kCountedValues + kSpareSlots>;

// Counts `value`, the plane's sample `i`, when `taken` is 1 and not when it
// is 0. The slot is picked by arithmetic: the compiler makes a branch of a
// conditional here.
inline void countIf(BandCounts& counts, std::size_t i, unsigned value, unsigned taken) {
  ++counts[taken * value + (1 - taken) * (kCountedValues + i % kSpareSlots)];
}

}  // namespace movra
