// libpng, which still-bench runs on the same photographs when it is
// installed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/sample-scene/sample_scene.h"

namespace zet::bench {

// The peer's name, or empty when it was not built in.
std::string pngPeerName();

// An 8-bit RGB file whose rows each take the filter of smallest absolute
// sum, deflated at zlib's default level and strategy into 8192-byte IDAT
// chunks: the settings of our writer. False when it cannot.
bool peerEncodePng(const movra::sample::Photograph& photo, std::vector<std::uint8_t>& file);

// Decodes an 8-bit RGB file into `photo`; false when it cannot.
bool peerDecodePng(std::span<const std::uint8_t> file, movra::sample::Photograph& photo);

}  // namespace zet::bench
