// Built when libjpeg-turbo is not installed: still-bench then measures ours
// alone.
#include "bench/peer_jpeg.h"

namespace zet::bench {

std::string jpegPeerName() { return {}; }

bool peerEncodeJpeg(const movra::sample::Photograph&, int, std::vector<std::uint8_t>&) { return false; }

bool peerDecodeJpeg(std::span<const std::uint8_t>, movra::sample::Photograph&) { return false; }

}  // namespace zet::bench
