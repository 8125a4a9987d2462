/*
 * Builds a 64 x 64 lookup table of squared differences once and hands out the same pointer on
 * every call.
 */
#include "zetutil/media/palette/squared_difference.h"

#include <mutex>

namespace zet {

const std::uint16_t* squaredDifferences() {
  static std::uint16_t table[4096];
  static std::once_flag built;
  std::call_once(built, [] {
    for (int a = 0; a < 64; ++a) {
      for (int b = 0; b < 64; ++b) table[(a << 6) | b] = static_cast<std::uint16_t>((a - b) * (a - b));
    }
  });
  return table;
}

}  // namespace zet
