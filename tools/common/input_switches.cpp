/*
 * Collects media input's switches through GFileCommandLine, which cuts what it reads out of the
 * buffer. readInputSwitches works on a writable NUL-terminated copy and refuses the line if
 * anything visible is left over.
 */
#include "tools/common/input_switches.h"

#include <vector>

#include "zetutil.h"

namespace zet::tool {

std::int32_t InputSwitches::smoothingAmounts() const {
  // For example, 50 gives 12800, which is 0x3200, placed in both halves as 0x32003200. The 16-bit
  // mask makes 256 or more wrap.
  const std::uint32_t amount = (static_cast<std::uint32_t>(smoothing) * 256) & 0xFFFF;
  return static_cast<std::int32_t>(amount | amount << 16);
}

InputSwitches takeInputSwitches(char* line) {
  InputSwitches s;
  GFileCommandLine(line, &s.flags, &s.forcedNumerator, &s.forcedDenominator, &s.adjustedNumerator,
                   &s.adjustedDenominator, &s.denoise, &s.smoothing, &s.contrast, &s.brightness, &s.gamma,
                   &s.blackClamp, &s.scaleWidth, &s.scaleHeight, &s.cropLeft, &s.cropTop, &s.cropWidth, &s.cropHeight,
                   &s.firstFrame, &s.lastFrame, &s.framesPerPalette, &s.paletteStart, &s.paletteSize,
                   &s.rotatingEntries, &s.systemColours, &s.halftoning, s.paletteFile);
  return s;
}

std::optional<InputSwitches> readInputSwitches(const std::string& line) {
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  const InputSwitches s = takeInputSwitches(text.data());
  // Tabs and control bytes count as blanks; any byte above ' ' rejects the line.
  for (const char* rest = text.data(); *rest; ++rest) {
    if (static_cast<unsigned char>(*rest) > ' ') return std::nullopt;
  }
  return s;
}

}  // namespace zet::tool
