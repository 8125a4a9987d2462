// zetutil's copy-data export.
#include "zetutil/core/copy_data.h"
#include "zetutil/core/export_guard.h"
#include "zetutil.h"

extern "C" ZET_EXPORT intptr_t ZET_CALL CopyData(void* window, uintptr_t sender, uintptr_t dataValue,
                                                 uint32_t byteCount, const void* data) {
  // Anything deliverCopyData throws is caught, and the export returns 0 instead, so no exception
  // reaches the C caller.
  return zet::guardedExport(0, [&] { return zet::deliverCopyData(window, sender, dataValue, byteCount, data); });
}
