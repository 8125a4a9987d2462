// The unit coding costs are counted in: 1/256 bit, so that estimates of
// symbols that take less than a bit keep their fractions.
#pragma once

#include <cstdint>

namespace zet {

inline constexpr std::uint32_t kRateUnitsPerBit = 256;
inline constexpr std::uint32_t kRateUnitsPerByte = 8 * kRateUnitsPerBit;

}  // namespace zet
