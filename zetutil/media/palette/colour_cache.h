// The palette index of each 6-bit colour of a deep source, looked up once
// and remembered until the palette changes.
#pragma once

#include <cstdint>
#include <vector>

namespace zet {

// The 6-bit colour index (r6 << 12) | (g6 << 6) | b6 of 8-bit channels.
inline std::uint32_t colourIndex6(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return ((red >> 2) << 12) | ((green >> 2) << 6) | (blue >> 2);
}

class ColourCache {
 public:
  ColourCache() : entries_(kEntries, 0) {}

  // Forgets every lookup; the next ones search the palette again.
  void clear();

  // The index in [start, start + count) of `palette` (256 x R, G, B) nearest
  // to the 0xRRGGBB colour `rgb` in 6 bits, unweighted, the first of equal
  // distances. The palette and range must stay the same until clear().
  std::uint8_t indexOf(std::uint32_t rgb, const std::uint8_t* palette, std::uint32_t start, std::uint32_t count) {
    const std::uint32_t colour = colourIndex6((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
    const std::uint16_t entry = entries_[colour];
    if (entry >= kKnown) return static_cast<std::uint8_t>(entry - kKnown);
    return search(colour, palette, start, count);
  }

 private:
  // Entries below 256 are not looked up yet; e >= 256 is index e - 256.
  static constexpr std::uint16_t kKnown = 256;
  static constexpr std::size_t kEntries = std::size_t{1} << 18;

  std::uint8_t search(std::uint32_t colour, const std::uint8_t* palette, std::uint32_t start, std::uint32_t count);

  std::vector<std::uint16_t> entries_;
};

}  // namespace zet
