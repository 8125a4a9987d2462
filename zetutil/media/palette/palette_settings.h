// The palette options of an 8-bit open, as GFileOpen takes them, made safe:
// the range never reaches past entry 255.
#pragma once

#include <cstdint>

namespace zet {

struct PaletteSettings {
  std::uint32_t mode = 0;                  // 0 take an 8-bit source's palette, 1 build, 2 build on palette changes
  std::uint32_t framesPerPalette = 65536;  // F
  std::uint32_t start = 0;                 // S
  std::uint32_t size = 256;                // N
  std::uint32_t rotating = 0;              // R, at most (N + 1) / 2
  std::uint32_t systemColours = 0;         // 0 reserve the static colours, 1 also force them, 2 never
  std::uint32_t halftoning = 0;            // 0 deeper sources with more than 9 frames, 1 always, 2 never
};

// F of 0 is 65536; N is kept to 1..256 and S to 0..256 - N, so S + N never
// passes the palette or the remap table; R to (N + 1) / 2. `openFlags`
// bits 0..2 give the mode (1..3 minus 1).
PaletteSettings clampedPaletteSettings(std::uint32_t openFlags, std::uint32_t framesPerPalette, std::uint32_t start,
                                       std::uint32_t size, std::uint32_t rotating, std::uint32_t systemColours,
                                       std::uint32_t halftoning);

// The modes past 0 build palettes; the mode that follows the source's
// palette changes is 2.
inline constexpr std::uint32_t kTakeSourcePalette = 0;
inline constexpr std::uint32_t kFollowPaletteChanges = 2;
// Static colours setting.
inline constexpr std::uint32_t kForceStaticColours = 1;
inline constexpr std::uint32_t kNoStaticColours = 2;
// Frames per palette at and above which an 8-bit source's palette is taken.
inline constexpr std::uint32_t kTakePaletteFrames = 32000;

}  // namespace zet
