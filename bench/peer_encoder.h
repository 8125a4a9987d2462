// Peer video encoders that the benchmarks run on the same frames, each
// built in when its library is installed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bench/i420_picture.h"

namespace movra::bench {

struct PeerRun {
  // Made from the source's B, G, R, A pixels by toI420 before the clock
  // starts: the peers' colour conversion is not part of their time, as the
  // house encoder's pictures arrive ready too.
  const std::vector<I420Picture>* frames = nullptr;
  std::uint32_t fps = 0;
  std::uint32_t bytesPerSecond = 0;
  std::uint32_t threads = 0;
  bool keepDecoded = false;  // hand back the decoded pictures
};

struct PeerResult {
  std::uint64_t bytes = 0;
  double encodeSeconds = 0;     // wall clock
  double encodeCpuSeconds = 0;  // every thread's
  // The pictures a decoder shows, in display order, when asked for.
  std::vector<I420Picture> decoded;
  // Decoding to planes on one thread, in CPU seconds; 0 when there is no
  // decoder of the peer's format here and its pictures are the encoder's
  // reconstruction.
  double decodeCpuSeconds = 0;
};

// libx264, one pass at the average bit rate with one of its presets; empty
// when it was not built in or cannot run the preset. Its pictures are its
// own reconstruction (every frame fully reconstructed).
std::optional<PeerResult> runX264(const PeerRun& run, const char* preset);

// libvpx's VP8 with the real-time deadline at a fixed speed (`cpuUsed`
// -16..16; negative values do not follow the machine's load), decoded by
// libvpx's own decoder; empty when it was not built in or fails.
std::optional<PeerResult> runVp8(const PeerRun& run, int cpuUsed);

}  // namespace movra::bench
