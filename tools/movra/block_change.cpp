/*
 * Measures how much a picture differs from the one before it, for key-frame decisions. Each call
 * turns the B, G, R, A pixels into an 8-bit luma plane in luma_. It then compares whole 8x8 blocks
 * against previous_, the plane kept from the previous call. The two buffers are then swapped, so
 * the calls must come once per picture, in picture order.
 */
#include "tools/movra/block_change.h"

#include <cstdlib>

namespace movra::compressor {
namespace {

constexpr std::uint32_t kBlock = 8;
// A block counts as changed above a mean difference of 8 grey levels, over
// the noise of a camera or of a lossy source.
constexpr std::uint32_t kChangedSum = 8 * kBlock * kBlock;

}  // namespace

std::uint32_t BlockChange::changedPercent(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                                          std::int32_t pitch) {
  luma_.resize(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    std::uint8_t* out = luma_.data() + static_cast<std::size_t>(y) * width;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 4 * x;
      // The weights 29, 150 and 77 for blue, green and red sum to 256, so the shift keeps the
      // result within 0..255; alpha is ignored.
      out[x] = static_cast<std::uint8_t>((29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8);
    }
  }
  // True on the first call and whenever width times height changes, so no comparison is made
  // across sizes.
  const bool first = previous_.size() != luma_.size();
  std::uint32_t changed = 0;
  std::uint32_t blocks = 0;
  if (!first) {
    // Only whole blocks count. With width 20, blocks start at 0 and 8, and columns 16..19 are
    // never compared.
    for (std::uint32_t by = 0; by + kBlock <= height; by += kBlock) {
      for (std::uint32_t bx = 0; bx + kBlock <= width; bx += kBlock) {
        std::uint32_t sum = 0;
        for (std::uint32_t y = by; y < by + kBlock; ++y) {
          const std::size_t at = static_cast<std::size_t>(y) * width + bx;
          for (std::uint32_t x = 0; x < kBlock; ++x) sum += std::abs(luma_[at + x] - previous_[at + x]);
        }
        changed += sum > kChangedSum ? 1 : 0;
        ++blocks;
      }
    }
  }
  // previous_ now holds this picture's luma, and the old plane becomes the scratch buffer that the
  // next resize reuses.
  previous_.swap(luma_);
  // A picture narrower or shorter than 8 has no whole block and counts as fully changed.
  if (first || blocks == 0) return 100;
  // Truncates: 3 changed out of 40 blocks gives 7.
  return changed * 100 / blocks;
}

}  // namespace movra::compressor
