// zetutil's status window exports.
#include <string>

#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/status/status_window.h"

namespace {

// Null texts from callers become empty strings, so the status functions never get a null.
std::string textOf(const char* text) { return text ? text : ""; }

}  // namespace

extern "C" {

ZET_EXPORT void* ZET_CALL StatusInit(void* instance, void* owner, uint8_t noWait) {
  return zet::guardedExport(instance, [&] {
    // The instance the caller passed in is returned, after the status state has stored it with the
    // owner and the noWait flag.
    zet::statusInit(instance, owner, noWait != 0);
    return instance;
  });
}

ZET_EXPORT int32_t ZET_CALL StatusOpen(const char* title, const char* subtitle, ZetStatusCancel onCancel) {
  // Boolean results cross the C boundary as 1 or 0.
  return zet::guardedExport(0, [&] { return zet::statusOpen(textOf(title), textOf(subtitle), onCancel) ? 1 : 0; });
}

ZET_EXPORT void ZET_CALL StatusSet(const char* text) {
  zet::guardedExport(zet::kNoResult, [&] { zet::statusSet(textOf(text)); });
}

ZET_EXPORT int32_t ZET_CALL StatusCheck(void) {
  return zet::guardedExport(0, [] { return zet::statusCheck() ? 1 : 0; });
}

ZET_EXPORT int32_t ZET_CALL StatusDoCancel(void) {
  return zet::guardedExport(0, [] { return zet::statusDoCancel() ? 1 : 0; });
}

ZET_EXPORT int32_t ZET_CALL StatusAsk(const char* question, int32_t noIsDefault) {
  // Only a positive noIsDefault makes No the default; zero and negative values count as false.
  return zet::guardedExport(0, [&] { return zet::statusAsk(textOf(question), noIsDefault > 0) ? 1 : 0; });
}

ZET_EXPORT void ZET_CALL StatusMessage(const char* text, int32_t error) {
  // Only a positive error flag marks an error. No caption is passed here, while StatusMessageTitle
  // always passes one, even an empty one.
  zet::guardedExport(zet::kNoResult, [&] { zet::statusMessage(textOf(text), nullptr, error > 0); });
}

ZET_EXPORT void ZET_CALL StatusMessageTitle(const char* text, const char* caption, int32_t error) {
  zet::guardedExport(zet::kNoResult, [&] {
    // The caption lives in a local string, so the pointer stays valid for the whole call. A null
    // caption becomes an empty explicit caption.
    const std::string explicitCaption = textOf(caption);
    zet::statusMessage(textOf(text), &explicitCaption, error > 0);
  });
}

ZET_EXPORT void* ZET_CALL StatusGetHWND(void) {
  return zet::guardedExport(nullptr, [] { return zet::statusWindowHandle(); });
}

ZET_EXPORT void ZET_CALL StatusClose(int32_t wait) {
  // Any non-zero wait asks to wait for Done. StatusModel::beginClose still declines the wait for
  // noWait callers and for a hidden window.
  zet::guardedExport(zet::kNoResult, [&] { zet::statusClose(wait != 0); });
}

}  // extern "C"
