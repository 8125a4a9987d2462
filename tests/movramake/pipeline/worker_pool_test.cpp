/*
 * Checks a pool that spreads the indexes of each pass over the calling thread and helper threads,
 * which it starts only up to a fixed limit. The tests require that every index is handled exactly
 * once, that helpers stay from pass to pass, that an item's exception reaches the caller and
 * leaves the pool usable, and that several threads may run passes on one pool at once.
 */
#include "movramake/pipeline/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace movra {
namespace {

// Every item done exactly once, whatever the threads asked for and the
// helpers the pool may start (none stands for helpers that could not be).
TEST(WorkerPool, DoesEveryItemOnceWithTheHelpersItHas) {
  struct Case {
    std::uint32_t helperLimit, threads, items;
  };
  // The cases cover no helpers at all, more threads than items, zero items and a single thread;
  // each pool runs twenty passes, so its helpers are reused.
  for (const Case c : {Case{0, 8, 1000}, Case{1, 8, 1000}, Case{3, 2, 1000}, Case{3, 8, 3}, Case{3, 4, 0},
                       Case{3, 1, 50}}) {
    WorkerPool pool(c.helperLimit);
    for (int pass = 0; pass < 20; ++pass) {
      std::vector<std::atomic<int>> done(c.items);
      // Counters are atomic because helpers bump them at the same time; any count other than one
      // means an index was skipped or repeated.
      pool.run(c.items, c.threads, [&](std::uint32_t i) { ++done[i]; });
      for (std::uint32_t i = 0; i < c.items; ++i) ASSERT_EQ(done[i].load(), 1) << "item " << i;
    }
    EXPECT_LE(pool.helperCount(), c.helperLimit);
  }
}

TEST(WorkerPool, KeepsItsHelpersFromPassToPass) {
  WorkerPool pool(4);
  std::atomic<int> calls{0};
  pool.run(100, 3, [&](std::uint32_t) { ++calls; });
  // The caller counts as one of the threads, so three threads need two helpers; asking for two
  // later keeps both, and five grows them to four, the limit.
  EXPECT_EQ(pool.helperCount(), 2u);
  pool.run(100, 2, [&](std::uint32_t) { ++calls; });
  EXPECT_EQ(pool.helperCount(), 2u);
  pool.run(100, 5, [&](std::uint32_t) { ++calls; });
  EXPECT_EQ(pool.helperCount(), 4u);
  EXPECT_EQ(calls.load(), 300);
}

TEST(WorkerPool, RethrowsTheFailureOfAnItemAndStaysUsable) {
  WorkerPool pool(2);
  EXPECT_THROW(pool.run(1000, 3,
                        [](std::uint32_t i) {
                          if (i == 10) throw std::runtime_error("item failed");
                        }),
               std::runtime_error);
  std::atomic<int> calls{0};
  pool.run(100, 3, [&](std::uint32_t) { ++calls; });
  EXPECT_EQ(calls.load(), 100);
}

TEST(WorkerPool, RunsPassesFromSeveralThreadsAtOnce) {
  WorkerPool pool(3);
  std::vector<std::thread> callers;
  std::atomic<int> calls{0};
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      for (int pass = 0; pass < 50; ++pass) pool.run(64, 3, [&](std::uint32_t) { ++calls; });
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(calls.load(), 4 * 50 * 64);
}

}  // namespace
}  // namespace movra
