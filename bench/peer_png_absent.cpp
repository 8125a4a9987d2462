// Built when libpng is not installed: still-bench then measures ours alone.
#include "bench/peer_png.h"

namespace zet::bench {

std::string pngPeerName() { return {}; }

bool peerEncodePng(const movra::sample::Photograph&, std::vector<std::uint8_t>&) { return false; }

bool peerDecodePng(std::span<const std::uint8_t>, movra::sample::Photograph&) { return false; }

}  // namespace zet::bench
