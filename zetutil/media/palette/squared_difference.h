// Squares of differences of 6-bit values, looked up while matching colours.
#pragma once

#include <cstdint>

namespace zet {

// Entry (a << 6) | b is (a - b)^2 for a, b in 0..63. Built on the first
// call, once per process, whichever thread asks first.
const std::uint16_t* squaredDifferences();

}  // namespace zet
