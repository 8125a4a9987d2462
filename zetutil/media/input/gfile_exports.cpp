// The exported functions of media input.
#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/media/input/gfile_command_line.h"
#include "zetutil/media/input/gfile_get.h"
#include "zetutil/media/input/gfile_open.h"
#include "zetutil/media/palette/palette_settings.h"

namespace {

// The most characters of the status verb that reach the progress line. A 40-character verb keeps
// only its first 31.
constexpr std::size_t kLongestVerb = 31;

}  // namespace

// Packs every open argument into one OpenRequest and hands it to openSource, all inside
// guardedExport. A null pointer of the return type is given to guardedExport as the fallback
// result. The returned handle is what GFileGet, GFileReset and GFileClose take.
ZET_EXPORT GFile* ZET_CALL GFileOpen(const char* name, uint32_t flags, int32_t forcedNumerator,
                                     int32_t forcedDenominator, int32_t adjustedNumerator,
                                     int32_t adjustedDenominator, int32_t scaleWidth, int32_t scaleHeight,
                                     int32_t cropLeft, int32_t cropTop, int32_t cropWidth, int32_t cropHeight,
                                     uint32_t firstFrame, uint32_t lastFrame, uint32_t framesPerPalette,
                                     uint32_t paletteStart, uint32_t paletteSize, uint32_t rotatingEntries,
                                     uint32_t systemColours, uint32_t halftoning, const char* paletteFile,
                                     const char* statusVerb, GFileCallback callback) {
  return zet::guardedExport(static_cast<GFile*>(nullptr), [&] {
    zet::OpenRequest request;
    request.flags = flags;
    request.forcedNumerator = forcedNumerator;
    request.forcedDenominator = forcedDenominator;
    request.adjustedNumerator = adjustedNumerator;
    request.adjustedDenominator = adjustedDenominator;
    request.scaleWidth = scaleWidth;
    request.scaleHeight = scaleHeight;
    request.cropLeft = cropLeft;
    request.cropTop = cropTop;
    request.cropWidth = cropWidth;
    request.cropHeight = cropHeight;
    request.firstFrame = firstFrame;
    request.lastFrame = lastFrame;
    request.callback = callback;
    // A null palette file name becomes the empty string, so the std::string is never built from a
    // null pointer.
    request.paletteFile = paletteFile ? paletteFile : "";
    // The palette arguments go through clampedPaletteSettings together with the open flags instead
    // of being stored as given.
    request.palette = zet::clampedPaletteSettings(flags, framesPerPalette, paletteStart, paletteSize, rotatingEntries,
                                                  systemColours, halftoning);
    // A longer verb is cut: it only starts the progress line.
    request.statusVerb = std::string(statusVerb ? statusVerb : "Processing").substr(0, kLongestVerb);
    return zet::openSource(name, request);
  });
}

// Returns 0 for a null handle. Otherwise it returns deliverNextFrame's answer, which is 0 when the
// progress callback asks to stop.
ZET_EXPORT int32_t ZET_CALL GFileGet(GFile* file, int32_t denoise, int32_t smoothing, int32_t contrast,
                                     int32_t brightness, float gamma, int32_t blackClamp) {
  return zet::guardedExport(0, [&] {
    if (!file) return 0;
    zet::FrameFilters filters;
    // Smoothing is reinterpreted as unsigned because planStages splits it into its low and high 16
    // bits. For example, 0x00030002 gives 2 and 3.
    filters.smoothing = static_cast<std::uint32_t>(smoothing);
    filters.colours.denoise = denoise;
    filters.colours.contrast = contrast;
    filters.colours.brightness = brightness;
    filters.colours.gamma = gamma;
    filters.colours.blackClamp = blackClamp;
    return zet::deliverNextFrame(file, filters);
  });
}

// A null handle is ignored.
ZET_EXPORT void ZET_CALL GFileReset(GFile* file) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (file) zet::resetSource(file);
  });
}

// A null handle is ignored.
ZET_EXPORT void ZET_CALL GFileClose(GFile* file) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (file) zet::closeSource(file);
  });
}

// Reads the input switches in commandLine into the pointed-to outputs. Only the shape of the
// pointer list is set here; what is written belongs to readInputSwitches.
ZET_EXPORT void ZET_CALL GFileCommandLine(char* commandLine, uint32_t* flags, int32_t* forcedNumerator,
                                          int32_t* forcedDenominator, int32_t* adjustedNumerator,
                                          int32_t* adjustedDenominator, int32_t* denoise, int32_t* smoothing,
                                          int32_t* contrast, int32_t* brightness, float* gamma,
                                          int32_t* blackClamp, int32_t* scaleWidth, int32_t* scaleHeight,
                                          int32_t* cropLeft, int32_t* cropTop, int32_t* cropWidth,
                                          int32_t* cropHeight, uint32_t* firstFrame, uint32_t* lastFrame,
                                          uint32_t* framesPerPalette, uint32_t* paletteStart,
                                          uint32_t* paletteSize, uint32_t* rotatingEntries,
                                          uint8_t* systemColours, uint8_t* halftoning, char* paletteFile) {
  zet::guardedExport(zet::kNoResult, [&] {
    // The pointers are passed in this fixed order as one braced list, so the order must match the
    // aggregate readInputSwitches takes.
    zet::readInputSwitches(commandLine,
                           {flags, forcedNumerator, forcedDenominator, adjustedNumerator, adjustedDenominator,
                            denoise, smoothing, contrast, brightness, gamma, blackClamp, scaleWidth, scaleHeight,
                            cropLeft, cropTop, cropWidth, cropHeight, firstFrame, lastFrame, framesPerPalette,
                            paletteStart, paletteSize, rotatingEntries, systemColours, halftoning, paletteFile});
  });
}

// Does nothing.
ZET_EXPORT void ZET_CALL ZetQTShutdown(void) {}
