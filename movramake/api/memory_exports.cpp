// movramake's memory and clock exports: thin wrappers over the hidden
// implementations, so the library's own calls never bind to zetutil's.
#include "zetutil/core/block_allocator.h"
#include "zetutil/core/block_allocator_hooks.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/core/millisecond_timer.h"
#include "movramake.h"

extern "C" {

ZET_EXPORT void ZET_CALL ZetSetMemory(ZetAllocateHook allocate, ZetReleaseHook release) {
  zet::guardedExport(zet::kNoResult, [&] { zet::setMemoryHooks(allocate, release); });
}

ZET_EXPORT uint32_t ZET_CALL ZetTimerRead(void) {
  return zet::guardedExport(0, [] { return zet::timerRead(); });
}

ZET_EXPORT void* ZET_CALL zetmalloc(uint32_t bytes) {
  return zet::guardedExport(nullptr, [&] { return zet::allocateBlock(bytes); });
}

ZET_EXPORT void ZET_CALL zetfree(void* block) {
  zet::guardedExport(zet::kNoResult, [&] { zet::releaseBlock(block); });
}
}
