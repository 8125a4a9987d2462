// The largest pictures the readers accept. Every side of 1 to 32768 pixels
// and at most 2^27 pixels keeps the largest picture (32-bit pixels) within
// 512 MiB and every size computation far from overflow. Fuzz builds define
// a lower pixel limit so that each input is quick to decode.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef ZET_STILL_PIXEL_LIMIT
#define ZET_STILL_PIXEL_LIMIT (std::size_t{1} << 27)
#endif

namespace zet::still {

inline constexpr std::uint32_t kMaxSide = 32768;
inline constexpr std::size_t kMaxPixels = ZET_STILL_PIXEL_LIMIT;

// 0 when the size is within the limits, else kStillTooLarge with a reason.
int checkPictureSize(std::int64_t width, std::int64_t height) noexcept;

}  // namespace zet::still
