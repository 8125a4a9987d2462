/*
 * Both sides wait by polling once a millisecond. A writer waits without limit, while a rewrite
 * counts its wait and backs out of its count when the limit passes.
 */
#include "movramake/container/file_lock.h"

#include "zetutil/core/millisecond_timer.h"
#include "platform/clock.h"

namespace movra {
namespace {

constexpr std::uint32_t kRewriteWaitMilliseconds = 250;

}  // namespace

void FileLock::lockWriter() {
  // The writer counts itself before looking, so a rewrite that starts afterwards sees it and
  // waits.
  writers_.fetch_add(1);
  while (rewrites_.load() != 0) platform::sleepMilliseconds(1);
}

void FileLock::unlockWriter() { writers_.fetch_sub(1); }

bool FileLock::lockRewrite() {
  rewrites_.fetch_add(1);
  const std::uint32_t start = zet::timerRead();
  // A count of exactly 1 makes two rewrites that overlap each wait for the other, so they never
  // run together.
  while (writers_.load() != 0 || rewrites_.load() != 1) {
    // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond timer.
    if (zet::timerRead() - start > kRewriteWaitMilliseconds) {
      rewrites_.fetch_sub(1);
      return false;
    }
    platform::sleepMilliseconds(1);
  }
  return true;
}

void FileLock::unlockRewrite() { rewrites_.fetch_sub(1); }

}  // namespace movra
