// A PCM layout: interleaved little-endian samples, 16-bit signed or 8-bit
// unsigned around 128.
#pragma once

#include <cstdint>

namespace zet {

struct SoundFormat {
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::uint32_t channels = 0;

  std::uint32_t block() const { return channels * bits / 8; }
  std::uint64_t bytesPerSecond() const { return std::uint64_t{block()} * rate; }
  // The one layout read and written here.
  bool isReadable() const { return rate > 0 && (bits == 8 || bits == 16) && (channels == 1 || channels == 2); }
};

}  // namespace zet
