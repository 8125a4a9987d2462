// The exported functions of sound input.
#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/sound/input/sfile_command_line.h"
#include "zetutil/sound/input/sfile_get.h"
#include "zetutil/sound/input/sfile_open.h"

ZET_EXPORT SFile* ZET_CALL SFileOpen(const char* name, uint32_t rate, uint32_t bits, uint32_t channels,
                                     int32_t start, int32_t end, uint32_t track, uint32_t rawFormat,
                                     uint32_t skipLow, uint32_t skipHigh, SFileCallback callback) {
  // A null SFile pointer is the result whenever no state is returned.
  return zet::guardedExport(static_cast<SFile*>(nullptr), [&]() -> SFile* {
    zet::SoundRequest request;
    request.output = {rate, bits, channels};
    request.start = start;
    request.end = end;
    request.track = track;
    request.rawFormat = rawFormat;
    // The skip arrives as two 32-bit halves: skipHigh 1 with skipLow 0 makes 4294967296 bytes.
    request.skip = (std::uint64_t{skipHigh} << 32) | skipLow;
    request.callback = callback;
    zet::SFilePrivate* state = zet::openSound(name, request);
    // Callers get the public head. Its internal pointer, set in the SFilePrivate constructor,
    // leads back to the record for Get, Reset and Close.
    return state ? &state->head : nullptr;
  });
}

ZET_EXPORT uint32_t ZET_CALL SFileGet(SFile* file, void* buffer, uint32_t bytes) {
  return zet::guardedExport(0u, [&] {
    // A null file or buffer reads nothing and returns 0.
    if (!file || !buffer) return 0u;
    return zet::getSound(*file->internal, static_cast<std::uint8_t*>(buffer), bytes);
  });
}

ZET_EXPORT void ZET_CALL SFileReset(SFile* file) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (file) zet::resetSound(*file->internal);
  });
}

ZET_EXPORT void ZET_CALL SFileClose(SFile* file) {
  zet::guardedExport(zet::kNoResult, [&] {
    // closeSound deletes the record behind file, so the caller must not use file afterwards.
    if (file) zet::closeSound(file->internal);
  });
}

ZET_EXPORT void ZET_CALL SFileCommandLine(char* commandLine, uint32_t* rate, uint32_t* bits, uint32_t* channels,
                                          int32_t* start, int32_t* end, uint32_t* track, uint32_t* rawFormat,
                                          uint32_t* skip) {
  zet::guardedExport(zet::kNoResult, [&] {
    // Each null pointer leaves its switch untaken.
    if (commandLine) zet::takeSoundSwitches(commandLine, {rate, bits, channels, start, end, track, rawFormat, skip});
  });
}

// The QuickTime entry points open and read nothing: QTSFileOpen always returns null.
ZET_EXPORT void* ZET_CALL QTSFileOpen(const char*, uint32_t) { return nullptr; }
ZET_EXPORT uint32_t ZET_CALL QTSFileGet(void*, void*, uint32_t) { return 0; }
ZET_EXPORT void ZET_CALL QTSFileGoto(void*, uint32_t) {}
ZET_EXPORT void ZET_CALL QTSFileClose(void*) {}
