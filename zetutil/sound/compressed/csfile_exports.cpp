// The exported functions of the compressed sound writer.
#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/core/switch_helpers.h"
#include "zetutil/sound/compressed/compressed_sound_writer.h"
#include "zetutil/sound/compressed/sfile_sound_source.h"

namespace {

// Transform codec at level 4, used when the L switch is absent.
constexpr std::int32_t kDefaultCode = 104;
// The raw-format code holds the rate from bit 3 up.
constexpr std::uint32_t kRawRateShift = 3;

// Opens the sound input record first and then wraps it as the writer's source; if the input fails
// to open, null is returned before any writer is made.
CSFile* openWriter(const char* name, const zet::compressed::WriterSettings& settings, uint32_t rate, uint32_t bits,
                   uint32_t channels, int32_t start, int32_t end, uint32_t track, uint32_t rawFormat, uint32_t skip,
                   SFileCallback callback) {
  if (settings.raw) {
    // Raw sound is written as it is, at its own rate, size and channels.
    rate = rawFormat >> kRawRateShift;
    bits = 0;
    channels = 0;
  }
  SFile* record = SFileOpen(name, rate, bits, channels, start, end, track, rawFormat, skip, 0, callback);
  if (!record) return nullptr;
  // The record goes in twice: once wrapped as the source and once so the head can show it.
  return zet::compressed::openCompressedSound(zet::compressed::soundSourceOf(record), record, settings);
}

}  // namespace

ZET_EXPORT CSFile* ZET_CALL CSFileOpen(const char* name, uint32_t code, uint32_t restartSource, uint32_t startOver,
                                       uint32_t leadMs, uint32_t totalMs, uint32_t rate, uint32_t bits,
                                       uint32_t channels, int32_t start, int32_t end, uint32_t track,
                                       uint32_t rawFormat, uint32_t skip, SFileCallback callback) {
  return zet::guardedExport(static_cast<CSFile*>(nullptr), [&] {
    // Any nonzero raw format selects uncompressed chunks; the other flags become true for any
    // nonzero value.
    const zet::compressed::WriterSettings settings{code, restartSource != 0, startOver != 0, leadMs, totalMs,
                                                   rawFormat != 0};
    return openWriter(name, settings, rate, bits, channels, start, end, track, rawFormat, skip, callback);
  });
}

ZET_EXPORT void ZET_CALL CSFileSetOutput(CSFile* file, ZetFile output) {
  zet::guardedExport(zet::kNoResult, [&] {
    // A null file is ignored; the new output replaces any earlier one, in the trees as well.
    if (file) zet::compressed::setCompressedSoundOutput(file, output);
  });
}

ZET_EXPORT uint32_t ZET_CALL CSFilePut(CSFile* file, uint32_t bytes) {
  // A null file gives 0, the same result as when no sound is left.
  return zet::guardedExport(0u, [&] { return file ? zet::compressed::putCompressedSound(file, bytes) : 0u; });
}

ZET_EXPORT void ZET_CALL CSFileClose(CSFile* file) {
  zet::guardedExport(zet::kNoResult, [&] {
    // A null file is ignored; after closing, the handle must not be used again.
    if (file) zet::compressed::closeCompressedSound(file);
  });
}

ZET_EXPORT void ZET_CALL CSFileCommandline(char* commandLine, uint32_t* code, uint32_t* pSwitch, uint32_t* rate,
                                           uint32_t* bits, uint32_t* channels, int32_t* start, int32_t* end,
                                           uint32_t* track, uint32_t* rawFormat, uint32_t* skip) {
  zet::guardedExport(zet::kNoResult, [&] {
    // The L and P switches are read before the sound input parses the rest of the command line;
    // the code is 104 when L is absent.
    if (code) *code = static_cast<uint32_t>(zet::takeSwitchNumber(commandLine, 'L', kDefaultCode));
    if (pSwitch) *pSwitch = zet::takeSwitch(commandLine, 'P') ? 1 : 0;
    SFileCommandLine(commandLine, rate, bits, channels, start, end, track, rawFormat, skip);
  });
}
