// zetutil's flic exports.
#include "zetutil/core/bit_file.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/media/flic/flic_reader.h"
#include "zetutil/media/flic/flic_writer.h"
#include "zetutil.h"

namespace {

// Views the caller's handle as the reader's record; every export that touches the record goes
// through it.
zet::FlicReaderRecord* recordOf(FlicReader* reader) { return static_cast<zet::FlicReaderRecord*>(reader); }

// Export codes: 0 for no frame, 1 for a decoded frame, 2 when the palette changed too; any other
// value gives 0.
int32_t resultOf(zet::FlicFrameResult result) {
  switch (result) {
    case zet::FlicFrameResult::NotRead:
      return 0;
    case zet::FlicFrameResult::Decoded:
      return 1;
    case zet::FlicFrameResult::PaletteChanged:
      return 2;
  }
  return 0;
}

}  // namespace

extern "C" {

ZET_EXPORT FlicReader* ZET_CALL ZetFlicOpen(const char* name) {
  return zet::guardedExport(nullptr, [&]() -> FlicReader* { return zet::flicOpen(name); });
}

ZET_EXPORT void ZET_CALL ZetFlicClose(FlicReader* reader) {
  zet::guardedExport(zet::kNoResult, [&] { zet::flicClose(recordOf(reader)); });
}

// A frame whose header cannot be read leaves the buffer as it was; the
// caller still gets a picture.
ZET_EXPORT int32_t ZET_CALL ZetFlicGetNext(FlicReader* reader, uint8_t* buffer) {
  return zet::guardedExport(0, [&]() -> int32_t {
    if (!reader || !buffer) return 0;
    const zet::FlicFrameResult result = zet::flicReadNext(*recordOf(reader), buffer);
    // Unlike in ZetFlicGoto, a frame that was not read still gives 1, so playback goes on with the
    // last picture. Only a null reader or buffer gives 0.
    return result == zet::FlicFrameResult::NotRead ? 1 : resultOf(result);
  });
}

ZET_EXPORT int32_t ZET_CALL ZetFlicGoto(FlicReader* reader, uint32_t frame, uint8_t* buffer) {
  return zet::guardedExport(0, [&]() -> int32_t {
    // Here NotRead gives 0, so a failed seek is told apart from a decoded frame.
    return reader && buffer ? resultOf(zet::flicGoto(*recordOf(reader), frame, buffer)) : 0;
  });
}

ZET_EXPORT uint8_t* ZET_CALL ZetFlicGetPalette(FlicReader* reader) {
  // The record's palette is handed out directly, not copied.
  return zet::guardedExport(nullptr, [&]() -> uint8_t* { return reader ? recordOf(reader)->palette : nullptr; });
}

ZET_EXPORT char* ZET_CALL ZetFlicGetName(FlicReader* reader, char* out) {
  return zet::guardedExport(nullptr, [&]() -> char* {
    return reader ? zet::fileGetName(recordOf(reader)->file, out) : nullptr;
  });
}

ZET_EXPORT FlicWriter* ZET_CALL ZetOFlicCreate(const char* name, uint16_t width, uint16_t height, int32_t rate) {
  return zet::guardedExport(nullptr, [&] { return zet::flicCreate(name, width, height, rate); });
}

ZET_EXPORT int32_t ZET_CALL ZetOFlicPutNext(FlicWriter* writer, const uint8_t* pixels, const uint8_t* palette) {
  return zet::guardedExport(0, [&]() -> int32_t {
    // A null palette is passed on as it is. The result is 1 only when a writer and pixels are
    // given and flicPutNext succeeds.
    return writer && pixels && zet::flicPutNext(*writer, pixels, palette) ? 1 : 0;
  });
}

ZET_EXPORT uint32_t ZET_CALL ZetOFlicClose(FlicWriter* writer) {
  return zet::guardedExport(0u, [&] { return zet::flicClose(writer); });
}
}
