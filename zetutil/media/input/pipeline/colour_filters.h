// The colour filters that follow scaling and de-interlacing, in their
// fixed order: gamma, black clamp, contrast, brightness, de-noise. Each
// runs only when its value asks for it, in one pass from the current work
// buffer into the other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zetutil/media/input/pipeline/work_frames.h"

namespace zet {

struct ColourFilterSettings {
  std::int32_t denoise = 0;       // non-zero: 3 x 3 median
  std::int32_t contrast = 0;      // 0 none; above 128 taken as 128
  std::int32_t brightness = 100;  // percent
  float gamma = 1.0f;             // exponent per channel
  std::int32_t blackClamp = 0;    // colours with all channels at or below it become black
};

// Each table maps a red, green or blue value; alpha is kept.
using ChannelTable = std::uint8_t[256];

// Whether a table-driven filter is asked for, and its table.
bool gammaTable(float gamma, ChannelTable& table);
bool contrastTable(std::int32_t contrast, ChannelTable& table);
bool brightnessTable(std::int32_t brightness, ChannelTable& table);

void applyChannelTable(const ChannelTable& table, const std::uint32_t* source, std::uint32_t* destination,
                       std::size_t pixels);
void applyBlackClamp(std::int32_t level, const std::uint32_t* source, std::uint32_t* destination, std::size_t pixels);

// Whether `settings` ask for any filter: when none is, the stage is left out.
bool anyColourFilterAsked(const ColourFilterSettings& settings);

// Runs the filters that `settings` ask for on the `width` x `height`
// pixels of `frames.current()`; the result is `frames.current()` again.
void runColourFilters(const ColourFilterSettings& settings, WorkFrames& frames, std::uint32_t width,
                      std::uint32_t height);

}  // namespace zet
