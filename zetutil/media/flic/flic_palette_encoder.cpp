/*
 * Builds the data of a palette chunk: a 16-bit packet count, then for each packet a skip count, a
 * change count and three bytes per changed entry. The count goes into the first two bytes last,
 * once it is known.
 */
#include "zetutil/media/flic/flic_palette_encoder.h"

#include <cstring>

namespace zet::flic {
namespace {

constexpr std::size_t kEntries = 256;

bool entryChanged(const std::uint8_t* previous, const std::uint8_t* palette, std::size_t entry) {
  return std::memcmp(previous + entry * 3, palette + entry * 3, 3) != 0;
}

}  // namespace

std::size_t encodePalette(const std::uint8_t* previous, const std::uint8_t* palette, bool whole, std::uint8_t* out) {
  std::size_t size = 2;
  std::uint16_t packets = 0;
  std::size_t packetEnd = 0;
  for (std::size_t entry = 0; entry < kEntries;) {
    if (!whole && !entryChanged(previous, palette, entry)) {
      ++entry;
      continue;
    }
    const std::size_t start = entry;
    while (entry < kEntries && (whole || entryChanged(previous, palette, entry))) ++entry;
    // A change count of 0 stands for all 256 entries.
    out[size++] = static_cast<std::uint8_t>(start - packetEnd);
    out[size++] = static_cast<std::uint8_t>(entry - start);
    std::memcpy(out + size, palette + start * 3, (entry - start) * 3);
    size += (entry - start) * 3;
    packetEnd = entry;
    ++packets;
  }
  write16(out, packets);
  return size;
}

}  // namespace zet::flic
