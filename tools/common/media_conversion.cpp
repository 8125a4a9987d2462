/*
 * Thin wrappers that pass a tool's parsed switches into media input and media output. The open
 * flags are chosen from what the output kind can store. The pictures are opened and fetched with
 * the switches' fields in the order the library calls take them. The output is created to match
 * the opened record's frame count, rate and size. Sound is handed over in exactly the amount the
 * output asks for before a frame.
 */
#include "tools/common/media_conversion.h"

#include <vector>

#include "zetutil/media/output/output_kind.h"

namespace zet::tool {
namespace {

// The palette-mode bits of media input's open flags.
constexpr std::uint32_t kPaletteModeMask = 7;

}  // namespace

std::uint32_t openFlagsForOutput(const std::string& output, std::uint32_t flags) {
  // A kind counts as eight-bit only when outputKindFor finds it with false but not with true; a
  // name it does not recognise at all yields false, so the flags stay as given.
  const bool eightBitOnly =
      !zet::output::outputKindFor(output, true) && zet::output::outputKindFor(output, false).has_value();
  // Palette mode 1 is added only when no palette-mode bit is set: flags 0x10 become 0x11, while
  // flags 0x12 already carry mode 2 and pass through unchanged.
  return eightBitOnly && (flags & kPaletteModeMask) == 0 ? flags | 1 : flags;
}

GFile* openPictures(const std::string& name, const InputSwitches& s, std::uint32_t flags, const char* statusText,
                    GFileCallback callback) {
  return GFileOpen(name.c_str(), flags, s.forcedNumerator, s.forcedDenominator, s.adjustedNumerator,
                   s.adjustedDenominator, s.scaleWidth, s.scaleHeight, s.cropLeft, s.cropTop, s.cropWidth,
                   s.cropHeight, s.firstFrame, s.lastFrame, s.framesPerPalette, s.paletteStart, s.paletteSize,
                   s.rotatingEntries, s.systemColours, s.halftoning, s.paletteFile, statusText, callback);
}

bool getPicture(GFile& pictures, const InputSwitches& s) {
  return GFileGet(&pictures, s.denoise, s.smoothingAmounts(), s.contrast, s.brightness, s.gamma, s.blackClamp) == 1;
}

OGFile* createOutputFor(const GFile& pictures, const std::string& output, std::uint32_t flags,
                        GFileCallback callback) {
  // The record's pitch is in bytes and the output takes it in pixels: a pitch of 2560 bytes at 4
  // bytes a pixel is a 640-pixel row stride; the last argument is 1 only for palette frames.
  const std::uint32_t pixelBytes = pictures.true_color ? 4 : 1;
  return OGFileCreate(nullptr, output.c_str(), pictures.output_frames, pictures.rate_num, pictures.rate_den,
                      pictures.width, pictures.height, pictures.pitch / pixelBytes, callback, flags,
                      static_cast<std::uint8_t>(pictures.true_color ? 0 : 1));
}

std::size_t readSoundInput(SFile& sound, void* buffer, std::size_t bytes) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t filled = 0;
  // SFileGet may hand back fewer bytes than asked, so the loop keeps asking until the buffer is
  // full or at_end is set.
  while (filled < bytes && !sound.at_end) {
    filled += SFileGet(&sound, out + filled, static_cast<std::uint32_t>(bytes - filled));
  }
  return filled;
}

void putSoundBeforeFrame(OGFile& output, std::uint32_t rate, std::uint32_t bits, std::uint32_t channels,
                         const SoundSource& source) {
  const std::uint32_t amount = OGFilePutSoundAmount(&output, rate, bits, channels);
  // Zero means the output wants no sound before this frame, so no buffer is made and the source is
  // not called.
  if (amount == 0) return;
  std::vector<char> bytes(amount);
  const std::size_t got = source(bytes.data(), amount);
  // Only the bytes the source delivered are passed on; at the end of the sound this can be fewer
  // than amount.
  OGFilePutSound(&output, bytes.data(), static_cast<std::uint32_t>(got));
}

}  // namespace zet::tool
