// The open flags of media input, as GFileOpen takes them and
// GFileCommandLine builds them from its switches.
#pragma once

#include <cstdint>

namespace zet {

inline constexpr std::uint32_t kOpenPaletteModeMask = 0x7;  // 0: 32-bit delivery; 1..3: the palette modes
inline constexpr std::uint32_t kOpenWantAlpha = 0x100;
inline constexpr std::uint32_t kOpenHalveHeight = 0x200;
inline constexpr std::uint32_t kOpenHalveWidth = 0x400;
inline constexpr std::uint32_t kOpenEvenLines = 0x800;   // de-interlace: keep the even lines
inline constexpr std::uint32_t kOpenOddLines = 0x1000;   // de-interlace: keep the odd lines (wins over even)
inline constexpr std::uint32_t kOpenBlendFields = 0x2000;
inline constexpr std::uint32_t kOpenLinearFilter = 0x4000;  // scaling filter 1; neither this nor box: cubic
inline constexpr std::uint32_t kOpenBoxFilter = 0x8000;     // scaling filter 2

}  // namespace zet
