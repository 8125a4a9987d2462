// The key-frame request of /j: the share of 8x8 luma blocks that changed
// since the previous picture.
#pragma once

#include <cstdint>
#include <vector>

namespace movra::compressor {

class BlockChange {
 public:
  // Per cent (0..100) of the whole 8x8 blocks whose luma differs from the
  // previous picture's by a mean absolute difference above 8; 100 for the
  // first picture. `pixels` are 32-bit B, G, R, A rows `pitch` bytes apart.
  std::uint32_t changedPercent(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                               std::int32_t pitch);

 private:
  std::vector<std::uint8_t> previous_;
  std::vector<std::uint8_t> luma_;
};

}  // namespace movra::compressor
