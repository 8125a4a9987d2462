/*
 * Reads the tools' input switches from one command line into the targets the caller supplies and
 * skips each null target. Numbers, fractions and strings come through the switch helpers.
 * Fractions then pass through rateOfSwitch, scaleOfSwitch or the gamma rule, and /Z together with
 * /; becomes open flags. The palette size is settled before the palette start, because the start's
 * default and its upper bound both depend on the size.
 */
#include "zetutil/media/input/gfile_command_line.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "zetutil/core/number_helpers.h"
#include "zetutil/core/switch_helpers.h"
#include "zetutil/media/input/open_flags.h"

namespace zet {
namespace {

constexpr std::uint32_t kDefaultFramesPerPalette = 65536;
constexpr std::uint32_t kPaletteEntries = 256;

// Clamps 64-bit intermediates into the int32 range, so a product such as den * 100000 cannot wrap
// when it is narrowed.
std::int32_t saturate32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void readNumber(char* line, std::uint8_t character, std::int32_t defaultValue, std::int32_t* target) {
  if (target) *target = takeSwitchNumber(line, character, defaultValue);
}

void readNumber(char* line, std::uint8_t character, std::int32_t defaultValue, std::uint32_t* target) {
  if (target) *target = static_cast<std::uint32_t>(takeSwitchNumber(line, character, defaultValue));
}

void readByte(char* line, std::uint8_t character, std::uint8_t* target) {
  // Keeps only the low 8 bits, so 300 becomes 44.
  if (target) *target = static_cast<std::uint8_t>(takeSwitchNumber(line, character, 0));
}

void readScale(char* line, std::uint8_t character, std::int32_t* target) {
  if (!target) return;
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;
  takeSwitchFraction(line, character, &numerator, &denominator, 0, 0);
  *target = scaleOfSwitch(numerator, denominator);
}

void readRate(char* line, std::uint8_t character, std::int32_t* numeratorTarget, std::int32_t* denominatorTarget) {
  // Returns early only when both targets are null; if just one is set, it still receives its half.
  if (!numeratorTarget && !denominatorTarget) return;
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;
  takeSwitchFraction(line, character, &numerator, &denominator, 0, 0);
  rateOfSwitch(&numerator, &denominator);
  if (numeratorTarget) *numeratorTarget = numerator;
  if (denominatorTarget) *denominatorTarget = denominator;
}

void readGamma(char* line, float* target) {
  if (!target) return;
  std::int32_t numerator = 1;
  std::int32_t denominator = 1;
  takeSwitchFraction(line, ']', &numerator, &denominator, 1, 1);
  // The written value is the exponent's reciprocal; a zero would make it
  // infinite, so it leaves the picture as it is.
  *target = numerator == 0 ? 1.0f : static_cast<float>(denominator) / static_cast<float>(numerator);
}

}  // namespace

// Peels /Z by decimal place: 1000 or more adds alpha, then 200 or more picks the box filter and
// 100 or more the linear one, and the remainder keeps only the palette-mode bits. For example,
// 1234 gives alpha, then 234 gives the box filter and 34 is masked. In /; the low three bits pick
// even lines (1) or odd lines (2), and bit 3 blends fields.
std::uint32_t openFlagsOfSwitches(std::int32_t z, std::int32_t interlace) {
  std::uint32_t flags = 0;
  if (z >= 1000) {
    flags |= kOpenWantAlpha;
    z %= 1000;
  }
  if (z >= 200) {
    flags |= kOpenBoxFilter;
    z %= 200;
  } else if (z >= 100) {
    flags |= kOpenLinearFilter;
    z -= 100;
  }
  flags |= static_cast<std::uint32_t>(z) & kOpenPaletteModeMask;
  const std::uint32_t field = static_cast<std::uint32_t>(interlace);
  if ((field & 7) == 1) flags |= kOpenEvenLines;
  if ((field & 7) == 2) flags |= kOpenOddLines;
  if (field & 8) flags |= kOpenBlendFields;
  return flags;
}

// Example: -40/1 has a whole part of -40 and becomes 1000/40 = 25; -4000/1 becomes 100000/4000 =
// 25. A fraction such as -1/2 has a whole part of 0 and is left as it is.
void rateOfSwitch(std::int32_t* numerator, std::int32_t* denominator) {
  if (*denominator != 0) {
    const std::int64_t num = *numerator;
    const std::int64_t den = *denominator;
    const std::int64_t whole = num / den;
    // A negative whole value is a frame period; its magnitude is at least
    // 1, so the divisions below are safe.
    if (whole < -1500) {
      *numerator = saturate32(std::llabs(den) * 100000 / std::llabs(num));
      *denominator = 1;
    } else if (whole < 0) {
      *numerator = saturate32(std::llabs(den) * 1000 / std::llabs(num));
      *denominator = 1;
    }
  }
  reduceFraction(numerator, denominator);
}

// -3/2 gives -3000/2 - 1000 = -2500. For -1/1, num + den is 0, so it takes the plain quotient -1,
// as 3/2 gives 1.
std::int32_t scaleOfSwitch(std::int32_t numerator, std::int32_t denominator) {
  if (numerator == 0 || denominator == 0) return 0;
  const std::int64_t num = numerator;
  const std::int64_t den = denominator;
  const bool negative = (num < 0) != (den < 0);
  if (negative && num + den != 0) return saturate32(num * 1000 / den - 1000);
  return saturate32(num / den);
}

void readInputSwitches(char* commandLine, const InputSwitchTargets& targets) {
  char noSwitches[1] = "";
  char* line = commandLine ? commandLine : noSwitches;
  readNumber(line, 'S', 0, targets.firstFrame);
  readNumber(line, 'E', 0, targets.lastFrame);
  readNumber(line, 'X', 0, targets.cropLeft);
  readNumber(line, 'Y', 0, targets.cropTop);
  readNumber(line, 'W', 0, targets.cropWidth);
  readNumber(line, 'H', 0, targets.cropHeight);
  readScale(line, '(', targets.scaleWidth);
  readScale(line, ')', targets.scaleHeight);
  readNumber(line, ':', 0, targets.smoothing);
  readNumber(line, '{', 0, targets.contrast);
  readNumber(line, '}', 0, targets.blackClamp);
  readNumber(line, '[', 100, targets.brightness);
  readNumber(line, '~', 0, targets.denoise);
  readGamma(line, targets.gamma);
  if (targets.flags) {
    const std::int32_t z = takeSwitchNumber(line, 'Z', 0);
    *targets.flags = openFlagsOfSwitches(z, takeSwitchNumber(line, ';', 0));
  }

  // Starts at 256, so the start below is bounded even when there is no size target.
  std::uint32_t paletteSize = kPaletteEntries;
  if (targets.paletteSize) {
    paletteSize = static_cast<std::uint32_t>(takeSwitchNumber(line, 'Q', kPaletteEntries));
    // 0 and anything above 256 become 256; a negative value wraps in the cast and falls here too.
    if (paletteSize == 0 || paletteSize > kPaletteEntries) paletteSize = kPaletteEntries;
    *targets.paletteSize = paletteSize;
  }
  if (targets.paletteStart) {
    // The default centres the palette: a size of 200 gives (256 - 200) / 2 = 28.
    const std::int32_t centred = static_cast<std::int32_t>((kPaletteEntries - paletteSize) / 2);
    std::uint32_t start = static_cast<std::uint32_t>(takeSwitchNumber(line, 'I', centred));
    // Widened so the sum cannot wrap. A start of 100 with size 200 reaches 300 and is pulled back
    // to 56.
    if (std::uint64_t{start} + paletteSize > kPaletteEntries) start = kPaletteEntries - paletteSize;
    *targets.paletteStart = start;
  }
  if (targets.framesPerPalette) {
    std::uint32_t frames = static_cast<std::uint32_t>(takeSwitchNumber(line, 'U', kDefaultFramesPerPalette));
    if (frames == 0 || frames > kDefaultFramesPerPalette) frames = kDefaultFramesPerPalette;
    *targets.framesPerPalette = frames;
  }
  readRate(line, 'F', targets.forcedNumerator, targets.forcedDenominator);
  readRate(line, 'A', targets.adjustedNumerator, targets.adjustedDenominator);
  readNumber(line, '$', 0, targets.rotatingEntries);
  readByte(line, 'T', targets.halftoning);
  readByte(line, 'D', targets.systemColours);
  if (targets.paletteFile) takeSwitchString(line, '&', targets.paletteFile, "");
}

}  // namespace zet
