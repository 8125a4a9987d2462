/*
 * Each run() builds a Pass on its own stack and, if it wants helpers, puts it on open_ with one
 * seat per helper wanted and wakes the helpers. A helper in serve() takes a seat on the oldest
 * open pass, draws items from the pass's shared counter like the caller does, and signals `left`
 * when it is the last to leave. The caller then withdraws any seats still open and waits until no
 * helper is inside before the Pass goes out of scope. mutex_ guards open_, helpers_, stopping_ and
 * every pass's seats and inside.
 */
#include "movramake/pipeline/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>

#include "movramake/pipeline/processor_count.h"

namespace movra {

struct WorkerPool::Pass {
  Pass(const std::function<void(std::uint32_t)>& passWork, std::uint32_t passItems, std::uint32_t helpers)
      : work(passWork), items(passItems), seats(helpers) {}

  const std::function<void(std::uint32_t)>& work;
  const std::uint32_t items;
  // seats and inside are read and changed only under the pool's mutex_.
  std::uint32_t seats;  // helpers that may still join
  std::uint32_t inside = 0;  // helpers working on it now
  std::atomic<std::uint32_t> next{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  std::condition_variable left;

  void workThrough() {
    try {
      // fetch_add gives each index to exactly one thread; a thread stops at the first index it
      // draws that is at least `items`.
      for (std::uint32_t i = next.fetch_add(1); i < items; i = next.fetch_add(1)) work(i);
    } catch (...) {
      // Stop handing out items; the first failure is rethrown on the caller.
      next.store(items);
      std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
    }
  }
};

WorkerPool::WorkerPool(std::uint32_t helperLimit) : helperLimit_(helperLimit) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

std::uint32_t WorkerPool::helperCount() {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(helpers_.size());
}

void WorkerPool::startHelpers(std::uint32_t wanted) {
  wanted = std::min(wanted, helperLimit_);
  try {
    helpers_.reserve(wanted);
    while (helpers_.size() < wanted) helpers_.emplace_back([this] { serve(); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

void WorkerPool::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !open_.empty(); });
    if (stopping_) return;
    Pass* pass = open_.front();
    // Taking the last seat takes the pass off open_, so no further helper can reach it.
    if (--pass->seats == 0) open_.pop_front();
    ++pass->inside;
    lock.unlock();
    pass->workThrough();
    lock.lock();
    if (--pass->inside == 0) pass->left.notify_one();
  }
}

void WorkerPool::run(std::uint32_t items, std::uint32_t threads, const std::function<void(std::uint32_t)>& work) {
  // threads 4 and items 3 give 2 helpers; one item, or one thread, gives none.
  const std::uint32_t helpers = std::min(threads, items) > 1 ? std::min(threads, items) - 1 : 0;
  Pass pass(work, items, helpers);
  bool shared = false;
  if (helpers > 0) {
    std::lock_guard lock(mutex_);
    // This may start fewer helpers than asked; the seats stay as counted, and any left unfilled
    // are withdrawn below.
    startHelpers(helpers);
    try {
      open_.push_back(&pass);
      shared = true;
    } catch (const std::bad_alloc&) {
      // Without room to offer the pass, the caller's thread does it alone.
    }
  }
  if (shared) wake_.notify_all();
  pass.workThrough();
  if (shared) {
    // Helpers that have not joined yet would find nothing left to do.
    std::unique_lock lock(mutex_);
    // While seats remain, the pass is still listed, and a helper could otherwise find it after
    // this stack frame is gone.
    if (pass.seats > 0) open_.remove(&pass);
    pass.left.wait(lock, [&] { return pass.inside == 0; });
  }
  if (pass.failure) std::rethrow_exception(pass.failure);
}

void runParallel(std::uint32_t items, std::uint32_t threads, const std::function<void(std::uint32_t)>& work) {
  // Its helpers are joined when the process destroys its statics.
  static WorkerPool pool(kMaxProcessors - 1);
  pool.run(items, threads, work);
}

}  // namespace movra
