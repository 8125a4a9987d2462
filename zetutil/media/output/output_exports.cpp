// zetutil's media output exports.
#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/media/output/og_file.h"

extern "C" {

ZET_EXPORT OGFile* ZET_CALL OGFileCreate(void* owner, const char* name, uint32_t frames, uint32_t rateNumerator,
                                         uint32_t rateDenominator, uint32_t width, uint32_t height,
                                         uint32_t sourcePitch, GFileCallback callback, uint32_t flags,
                                         uint8_t format) {
  return zet::guardedExport(nullptr, [&] {
    // The brace list fills CreateRequest by position, so its fields must stay in this argument
    // order.
    return zet::output::createOutput({owner, name, frames, rateNumerator, rateDenominator, width, height, sourcePitch,
                                      callback, flags, format});
  });
}

ZET_EXPORT void ZET_CALL OGFilePut(OGFile* file, const uint8_t* pixels, const uint8_t* palette) {
  zet::guardedExport(zet::kNoResult, [&] {
    // A null file, or one without its record, does nothing.
    if (file && file->internal) zet::output::putFrame(*file, pixels, palette);
  });
}

ZET_EXPORT uint32_t ZET_CALL OGFilePutSoundAmount(OGFile* file, uint32_t sampleRate, uint32_t bits,
                                                  uint32_t channels) {
  return zet::guardedExport(0u, [&] {
    // Without a record, no sound is asked for.
    return file && file->internal ? zet::output::soundAmount(*file, sampleRate, bits, channels) : 0u;
  });
}

ZET_EXPORT void ZET_CALL OGFilePutSound(OGFile* file, const void* data, uint32_t bytes) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (file && file->internal) zet::output::putSound(*file, data, bytes);
  });
}

ZET_EXPORT uint64_t ZET_CALL OGFileClose(OGFile* file) {
  // closeOutput itself gives 0 for a null file or a missing record.
  return zet::guardedExport(std::uint64_t{0}, [&] { return zet::output::closeOutput(file); });
}

// Both initialisers are exported but do no work.
ZET_EXPORT void ZET_CALL ZetAVIInit(void) {}

ZET_EXPORT void ZET_CALL ZetVICInit(void) {}
}
