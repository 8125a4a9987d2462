// zetutil's dialog frame exports.
#include <string>

#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/status/dialog_frame.h"

extern "C" {

ZET_EXPORT int32_t ZET_CALL ZetDialogInit(void* instance, void* owner, void* argument, int32_t showCommand,
                                          int32_t autoClose, ZetDialogWork work, ZetDialogCommand command) {
  return zet::guardedExport(0, [&] {
    // A non-zero autoClose becomes true. The dialog frame's result is passed back unchanged.
    return zet::runDialogFrame(instance, owner, argument, showCommand, autoClose != 0, work, command);
  });
}

ZET_EXPORT int32_t ZET_CALL ZetDialogAsk(const char* text, int32_t style) {
  // A null text is passed on as an empty string.
  return zet::guardedExport(0, [&] { return zet::dialogAsk(text ? text : "", style); });
}

ZET_EXPORT int32_t ZET_CALL ZetDialogMessage(const char* text, int32_t style) {
  // The guard value here is 2, the same number dialogMessageResult gives for any answer other than
  // OK.
  return zet::guardedExport(2, [&] { return zet::dialogMessage(text ? text : "", style); });
}

ZET_EXPORT uintptr_t ZET_CALL ZetDialogSetTimer(ZetDialogTimer handler, uint32_t milliseconds) {
  // The value is only 1 or 0: whether the timer started. Starting one needs a dialog that is up.
  return zet::guardedExport(0, [&] { return uintptr_t{zet::startDialogTimer(handler, milliseconds) ? 1u : 0u}; });
}

ZET_EXPORT void ZET_CALL ZetDialogSetFilter(ZetDialogFilter filter) {
  // Frames never clear the filter, so it stays in force for later frames as well.
  zet::guardedExport(zet::kNoResult, [&] { zet::setDialogFilter(filter); });
}

}  // extern "C"
