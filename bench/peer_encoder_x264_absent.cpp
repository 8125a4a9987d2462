// Built when libx264 is not installed: the benchmarks run without it.
#include "bench/peer_encoder.h"

namespace movra::bench {

std::optional<PeerResult> runX264(const PeerRun&, const char*) { return std::nullopt; }

}  // namespace movra::bench
