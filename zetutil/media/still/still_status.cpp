/*
 * Keeps each thread's latest failure reason; stillFail stores it and returns the code for a
 * one-line `return`.
 */
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {
thread_local const char* lastReason = "";
}

int stillFail(int code, const char* reason) noexcept {
  lastReason = reason;
  return code;
}

const char* stillReason() noexcept { return lastReason; }

}  // namespace zet::still
