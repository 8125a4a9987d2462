// libimagequant, which palette_bench runs on the same photographs when it is
// installed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sample-scene/sample_scene.h"

namespace zet::bench {

// The peer's name, or empty when it was not built in.
std::string quantizerPeerName();

// A palette of at most 256 colours for `photo` and each pixel's index, with
// dithering off. False when it cannot.
bool peerQuantize(const movra::sample::Photograph& photo, std::vector<std::array<std::uint8_t, 3>>& palette,
                  std::vector<std::uint8_t>& indices);

}  // namespace zet::bench
