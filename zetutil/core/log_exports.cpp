// zetutil's log export.
#include "zetutil/core/export_guard.h"
#include "zetutil/core/log_string.h"
#include "zetutil.h"

extern "C" ZET_EXPORT void ZET_CALL LogString(const char* fileName, const char* text) {
  zet::guardedExport(zet::kNoResult, [&] {
    // If either pointer is null, the call does nothing; any throw while appending is swallowed.
    if (fileName && text) zet::appendToLog(fileName, text);
  });
}
