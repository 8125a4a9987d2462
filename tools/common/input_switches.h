// Media input's switches on a tool's command line, read by GFileCommandLine
// into the values of GFileOpen and GFileGet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zet::tool {

struct InputSwitches {
  std::uint32_t flags = 0;
  std::int32_t forcedNumerator = 0, forcedDenominator = 0, adjustedNumerator = 0, adjustedDenominator = 0;
  std::int32_t denoise = 0, smoothing = 0, contrast = 0, brightness = 100;
  float gamma = 1.0f;
  std::int32_t blackClamp = 0, scaleWidth = 0, scaleHeight = 0;
  std::int32_t cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0;
  std::uint32_t firstFrame = 0, lastFrame = 0, framesPerPalette = 0, paletteStart = 0, paletteSize = 0,
                rotatingEntries = 0;
  std::uint8_t systemColours = 0, halftoning = 0;
  char paletteFile[256] = {};

  // The smoothing percentage as GFileGet takes it: p x 256 in both halves.
  std::int32_t smoothingAmounts() const;
};

// Cuts every switch of media input out of `line` (writable, NUL-terminated),
// leaving the others for the tool's own readers.
InputSwitches takeInputSwitches(char* line);

// Empty when something other than blanks is left once every switch is read.
std::optional<InputSwitches> readInputSwitches(const std::string& line);

}  // namespace zet::tool
