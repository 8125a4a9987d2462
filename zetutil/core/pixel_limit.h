// The largest picture, in pixels, that readers of outside files decode. A
// header can ask for any size; memory is spent on a picture only when it
// stays within this limit, so an untrusted file cannot make a reader or its
// caller allocate gigabytes. Process-wide; the media readers share it and a
// tool sets it once from its command line before reading.
#pragma once

#include <cstdint>

namespace zet {

// 16384 x 16384: the largest side the house format allows, squared.
inline constexpr std::uint64_t kDefaultPixelLimit = std::uint64_t{1} << 28;

std::uint64_t pixelLimit();
// 0 restores the default.
void setPixelLimit(std::uint64_t pixels);

// True when a width x height picture stays within the limit.
bool pixelsWithinLimit(std::uint64_t width, std::uint64_t height);

}  // namespace zet
