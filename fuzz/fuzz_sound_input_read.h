// Reads a fuzzed sound record the ways its callers do: in pieces of odd
// sizes to a bounded amount, then once more after a reset.
#pragma once

#include <cstdint>
#include <vector>

#include "zetutil.h"

namespace zet::fuzzing {

// Enough to pass every buffer refill and list entry of a small input
// without letting a tiny source rate turn into minutes of interpolation.
inline constexpr std::uint32_t kMostSoundBytes = 1 << 18;

inline void readSound(SFile* sound, std::uint32_t piece) {
  std::vector<std::uint8_t> buffer(piece);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass > 0) SFileReset(sound);
    std::uint32_t total = 0;
    for (int empty = 0; sound->at_end == 0 && total < kMostSoundBytes && empty < 4;) {
      const std::uint32_t got = SFileGet(sound, buffer.data(), piece);
      total += got;
      empty = got == 0 ? empty + 1 : 0;
    }
  }
}

inline std::uint8_t ZET_CALL ignoreSoundMessage(const char*, std::uint32_t) { return 0; }

}  // namespace zet::fuzzing
