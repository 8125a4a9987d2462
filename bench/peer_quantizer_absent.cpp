// Built when libimagequant is not installed: palette_bench then measures ours
// and the plain median cut alone.
#include "bench/peer_quantizer.h"

namespace zet::bench {

std::string quantizerPeerName() { return {}; }

bool peerQuantize(const movra::sample::Photograph&, std::vector<std::array<std::uint8_t, 3>>&,
                  std::vector<std::uint8_t>&) {
  return false;
}

}  // namespace zet::bench
