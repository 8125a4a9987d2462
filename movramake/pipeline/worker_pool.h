// Runs one analysis pass over many independent items (blocks, areas or
// planes) on the caller's thread plus up to `threads` - 1 helper threads.
// Every thread takes the next item from the pass's atomic counter, so the
// results do not depend on how many threads ran or which took what.
//
// Helpers are started when a pass first wants them and then wait for later
// passes, so a frame's many short passes do not each pay for starting and
// joining threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace movra {

class WorkerPool {
 public:
  // At most `helperLimit` helper threads are ever started.
  explicit WorkerPool(std::uint32_t helperLimit);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Calls work(i) once for every i in 0 .. items - 1 and returns when all
  // are done; the first exception a call throws is rethrown here once every
  // thread has left the pass. A helper that cannot be started is simply not
  // there: the caller's thread always works, so the pass completes with the
  // threads that are. Passes may be run from several threads at once.
  void run(std::uint32_t items, std::uint32_t threads, const std::function<void(std::uint32_t)>& work);

  std::uint32_t helperCount();

 private:
  struct Pass;

  void startHelpers(std::uint32_t wanted);
  void serve();

  const std::uint32_t helperLimit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::list<Pass*> open_;  // passes that still take helpers, oldest first
  std::vector<std::thread> helpers_;
  bool stopping_ = false;
};

// The process's pool, shared by every encoder.
void runParallel(std::uint32_t items, std::uint32_t threads, const std::function<void(std::uint32_t)>& work);

}  // namespace movra
