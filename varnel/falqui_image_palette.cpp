// Palette operations of FalquiImageClass: JASC files, VGA precision and
// conversion to a new palette.
#include <algorithm>
#include <cmath>
#include <optional>

#include "varnel/falqui_image.h"
#include "varnel/file_bytes.h"
#include "varnel/jasc_palette.h"
#include "varnel/palette_matching.h"

namespace varnel {

namespace {

constexpr const char* kJasc = "JASC";

std::uint8_t channelTo6Bit(std::uint8_t value) {
  // Scales 0 to 255 down to 0 to 63, rounding to nearest. Example: 128 gives 31.62, which rounds
  // to 32, and 255 gives 63.
  return static_cast<std::uint8_t>(std::floor(value * 63.0 / 255.0 + 0.5));
}

// Scales back up with integer division, which truncates. Example: 32 gives 8160 / 63, which is
// 129, so a round trip turns 128 into 129.
std::uint8_t channelFrom6Bit(std::uint8_t value) { return static_cast<std::uint8_t>(value * 255 / 63); }

}  // namespace

PaletteEntry FalquiImageClass::To6Bit(const PaletteEntry& entry) {
  return {channelTo6Bit(entry.Blue), channelTo6Bit(entry.Green), channelTo6Bit(entry.Red)};
}

PaletteEntry FalquiImageClass::From6Bit(const PaletteEntry& entry) {
  return {channelFrom6Bit(entry.Blue), channelFrom6Bit(entry.Green), channelFrom6Bit(entry.Red)};
}

void FalquiImageClass::LimitPaletteToVGA() {
  // Only the meaningful entries are changed; the pixels keep the colour values they already carry.
  for (int i = 0; i < paletteCount_; ++i) {
    PaletteEntry& entry = palette_[static_cast<std::size_t>(i)];
    entry = From6Bit(To6Bit(entry));
  }
}

Status FalquiImageClass::SavePalette(const std::string& sPath, const std::string& PaletteType) const {
  if (PaletteType != kJasc) return Status::failure("Unknown palette type \"" + PaletteType + "\".");
  // Only palettes of 16 or 256 meaningful entries are written; any other count returns success
  // without writing a file.
  if (paletteCount_ != 16 && paletteCount_ != kPaletteSize) return Status::success();
  const Palette entries(palette_.begin(), palette_.begin() + paletteCount_);
  return replaceFile(sPath, formatJascPalette(entries));
}

Status FalquiImageClass::LoadPalette(const std::string& sPath, const ConversionSlots& ConvertPaletteAllowedSlots,
                                     const std::string& PaletteType, std::int16_t ConvertMethod) {
  if (PaletteType != kJasc) return Status::failure("Unknown palette type \"" + PaletteType + "\".");
  Palette newPalette;
  Status read = readJascPalette(sPath, newPalette);
  // A read failure returns before the image changes.
  if (!read) return read;
  return ConvertPalette(newPalette, ConvertPaletteAllowedSlots, ConvertMethod);
}

Status FalquiImageClass::ConvertPalette(const Palette& newPalette, const ConversionSlots& slots,
                                        std::int16_t method) {
  if (bitCount() != 8) return Status::failure("Only 8-bit images can be converted to another palette.");
  if (newPalette.empty() || newPalette.size() > static_cast<std::size_t>(kPaletteSize)) {
    return Status::failure("A palette holds 1 to 256 entries.");
  }
  // Every index is checked first, so that a failure leaves no half-converted image.
  const std::int16_t indexLimit =
      method == 1 ? static_cast<std::int16_t>(newPalette.size()) : paletteCount_;
  const auto outside = [&](const ImageColor& color) { return color.Index < 0 || color.Index >= indexLimit; };
  if (method == 1 || method == 2) {
    std::optional<std::int16_t> badIndex;
    if (const auto bad = std::find_if(pixels_.begin(), pixels_.end(), outside); bad != pixels_.end()) {
      badIndex = bad->Index;
    } else if (method == 2 && outside(backgroundColor_)) {
      badIndex = backgroundColor_.Index;
    }
    if (badIndex) {
      return Status::failure("The image uses palette index " + std::to_string(*badIndex) +
                             ", which the palette it is converted from does not have.");
    }
  }

  const auto colorIn = [&](std::int16_t index) {
    const PaletteEntry& entry = newPalette[static_cast<std::size_t>(index)];
    return ImageColor{entry.Blue, entry.Green, entry.Red, index};
  };
  if (method == 1) {
    for (ImageColor& pixel : pixels_) pixel = colorIn(pixel.Index);
  } else if (method == 2) {
    const Palette colours(palette_.begin(), palette_.begin() + paletteCount_);
    const PaletteMatches matches = FindBestMatches(newPalette, slots, colours, false, PaletteEntry());
    // matches.match maps each old index to a new index, and colorIn gives the pixel that entry's
    // colour.
    for (ImageColor& pixel : pixels_) pixel = colorIn(matches.match[static_cast<std::size_t>(pixel.Index)]);
    backgroundColor_ = colorIn(matches.match[static_cast<std::size_t>(backgroundColor_.Index)]);
  }
  // The palette is replaced for every method; under methods other than 1 and 2 the pixels keep
  // their old indexes and colours.
  palette_ = newPalette;
  palette_.resize(kPaletteSize);
  paletteCount_ = static_cast<std::int16_t>(newPalette.size());
  pixelsChanged();
  return Status::success();
}

}  // namespace varnel
