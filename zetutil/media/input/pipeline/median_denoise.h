// De-noising by the median of each pixel's 3 x 3 neighbourhood, channel by
// channel (alpha included); the frame's outer rows and columns have no full
// neighbourhood and stay as they are.
#pragma once

#include <cstdint>

namespace zet {

// `source` and `destination` are `width` x `height` packed 32-bit pixels,
// not the same buffer.
void medianDenoise(const std::uint32_t* source, std::uint32_t* destination, std::uint32_t width,
                   std::uint32_t height);

}  // namespace zet
