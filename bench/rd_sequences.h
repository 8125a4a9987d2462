// The rate-distortion benchmark's sequences: camera moves over the sample
// photographs and a generated starfield, each with the three data rates it
// is measured at.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sample-scene/sample_scene.h"

namespace movra::bench {

using Frames = std::vector<std::vector<std::uint8_t>>;  // B, G, R, A pixels

// A camera moving in a straight line and zooming at an even rate from the
// first view of a photograph to the last, or, with no photograph, flying
// through a starfield.
struct RdSequence {
  const char* name;
  const char* description;
  std::uint32_t width, height;
  std::array<std::uint32_t, 3> bytesPerSecond;  // lowest first
  const char* photograph;
  movra::sample::View first, last;
  std::uint32_t grain;
};

const std::vector<RdSequence>& rdSequences();

// The sequence's first `frames` pictures (at most 60, the length every path
// is laid out over), made from the photographs in `mediaFolder`; empty when
// its photograph cannot be read.
std::optional<Frames> makeFrames(const RdSequence& sequence, std::uint32_t frames, const std::string& mediaFolder);

}  // namespace movra::bench
