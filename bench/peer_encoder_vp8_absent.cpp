// Built when libvpx is not installed: the benchmarks run without it.
#include "bench/peer_encoder.h"

namespace movra::bench {

std::optional<PeerResult> runVp8(const PeerRun&, int) { return std::nullopt; }

}  // namespace movra::bench
