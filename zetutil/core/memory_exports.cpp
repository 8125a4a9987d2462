// zetutil's memory and clock exports.
#include "zetutil/core/block_allocator.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/core/millisecond_timer.h"
#include "zetutil.h"

extern "C" {

ZET_EXPORT void* ZET_CALL zetmalloc(uint32_t bytes) {
  // A throw from the allocator comes back to the caller as a null pointer.
  return zet::guardedExport(nullptr, [&] { return zet::allocateBlock(bytes); });
}

ZET_EXPORT void ZET_CALL zetfree(void* block) {
  // Failures while releasing are swallowed, and nothing reports them.
  zet::guardedExport(zet::kNoResult, [&] { zet::releaseBlock(block); });
}

ZET_EXPORT uint32_t ZET_CALL ZetTimerRead(void) {
  // Milliseconds from the shared timer, or 0 if reading it throws.
  return zet::guardedExport(0, [] { return zet::timerRead(); });
}
}
