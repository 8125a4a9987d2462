// libjpeg-turbo, which still-bench runs on the same photographs when it is
// installed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/sample-scene/sample_scene.h"

namespace zet::bench {

// The peer's name, or empty when it was not built in.
std::string jpegPeerName();

// A baseline JFIF file with 4:2:0 chroma, the accurate integer DCT, the
// example tables scaled to `quality` and the standard Huffman tables: the
// settings of our writer. False when it cannot.
bool peerEncodeJpeg(const movra::sample::Photograph& photo, int quality, std::vector<std::uint8_t>& file);

// Decodes to 8-bit RGB with the accurate integer IDCT and the triangle
// ("fancy") upsampling of chroma, as our reader does; false when it cannot.
bool peerDecodeJpeg(std::span<const std::uint8_t> file, movra::sample::Photograph& photo);

}  // namespace zet::bench
