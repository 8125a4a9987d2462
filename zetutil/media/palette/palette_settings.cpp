/*
 * Turns raw open options into PaletteSettings, clamping the size, start and rotation so the range
 * stays within the 256 entries.
 */
#include "zetutil/media/palette/palette_settings.h"

#include <algorithm>

namespace zet {

PaletteSettings clampedPaletteSettings(std::uint32_t openFlags, std::uint32_t framesPerPalette, std::uint32_t start,
                                       std::uint32_t size, std::uint32_t rotating, std::uint32_t systemColours,
                                       std::uint32_t halftoning) {
  PaletteSettings settings;
  const std::uint32_t modeBits = openFlags & 7;
  // Flag values 0 and 1 both give mode 0; e.g. 3 gives mode 2.
  settings.mode = modeBits == 0 ? 0 : modeBits - 1;
  settings.framesPerPalette = framesPerPalette == 0 ? 65536 : framesPerPalette;
  settings.size = std::clamp<std::uint32_t>(size, 1, 256);
  settings.start = std::min(start, 256 - settings.size);
  // E.g. size 5 allows at most 3 rotating entries.
  settings.rotating = std::min(rotating, (settings.size + 1) / 2);
  settings.systemColours = systemColours;
  settings.halftoning = halftoning;
  return settings;
}

}  // namespace zet
