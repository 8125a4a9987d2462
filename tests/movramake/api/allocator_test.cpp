/*
 * Tests the allocator entry points zetmalloc and zetfree, both on the built-in heap and through
 * hooks installed with ZetSetMemory. The hook functions count their calls into one global log,
 * which SetUp resets; TearDown removes the hooks, so each test starts on the plain heap. The tests
 * read the bytes just before each returned block to check its 32-byte alignment and header. They
 * also check which sizes are refused, how a hook's answer picks failure or the heap, and that a
 * block goes back through the release hook present when it was made, even while another thread
 * swaps hooks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "movramake.h"

namespace {

// Shared by the hook functions and the tests; the fixture replaces it with a default-built one
// before each test, so counts start at zero.
struct HookLog {
  int allocations = 0;
  int releases = 0;
  uint32_t lastRequest = 0;
  void* answer = nullptr;  // what the hook returns: null falls back to the heap
  // When true the hook hands out a real heap block; when false it returns `answer` unchanged, so a
  // test can choose the failure or fallback reply.
  bool useMalloc = true;
};
HookLog hookLog;

void* ZET_CALL allocateHook(uint32_t bytes) {
  ++hookLog.allocations;
  // Records the size the allocator asked for, which includes its own header bytes on top of the
  // caller's request.
  hookLog.lastRequest = bytes;
  if (!hookLog.useMalloc) return hookLog.answer;
  return std::malloc(bytes);
}

void ZET_CALL releaseHook(void* block) {
  ++hookLog.releases;
  std::free(block);
}

int otherReleases = 0;
// Counted apart from releaseHook so a test can tell which release hook freed a given block.
void ZET_CALL otherReleaseHook(void* block) {
  ++otherReleases;
  std::free(block);
}

class MovramakeAllocator : public ::testing::Test {
 protected:
  void SetUp() override { hookLog = HookLog{}; }
  void TearDown() override { ZetSetMemory(nullptr, nullptr); }
};

// Negative offsets read the header the allocator keeps in front of the block; the tests below
// check byte -1 and byte -2 there.
uint8_t headerByte(void* block, int offset) { return static_cast<uint8_t*>(block)[offset]; }

TEST_F(MovramakeAllocator, HeapBlocksAreAlignedWithTheirDistanceAndNoHookMark) {
  // Sizes on both sides of the 32-byte alignment step, plus a large one, so the header checks hold
  // for each kind of request.
  for (uint32_t size : {1u, 31u, 32u, 33u, 4096u, 1000000u}) {
    void* block = zetmalloc(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    // A value of 33 to 64 fits inside the 64 extra bytes a block is given.
    EXPECT_GE(headerByte(block, -1), 33);
    EXPECT_LE(headerByte(block, -1), 64);
    EXPECT_EQ(headerByte(block, -2), 0);
    static_cast<uint8_t*>(block)[size - 1] = 0xAB;  // the whole request is usable
    zetfree(block);
  }
  // Freeing null must simply return.
  zetfree(nullptr);
}

TEST_F(MovramakeAllocator, RefusesZeroAllOnesAndCountsThatCannotCarryTheHeader) {
  ZetSetMemory(allocateHook, releaseHook);
  // 0 is refused outright; for the others, adding 64 header bytes overflows 32 bits, for example
  // 0xFFFFFFC0 + 64 wraps to 0 and 0xFFFFFFFF + 64 wraps to 63.
  for (uint32_t size : {0u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFC0u}) {
    EXPECT_EQ(zetmalloc(size), nullptr) << size;
  }
  // The refusals happen before the hook is ever called.
  EXPECT_EQ(hookLog.allocations, 0);
}

TEST_F(MovramakeAllocator, HookBlocksAskForSixtyFourMoreAndReleaseThroughTheirOwnHook) {
  ZetSetMemory(allocateHook, releaseHook);
  void* block = zetmalloc(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(hookLog.allocations, 1);
  // 100 requested plus the 64 header bytes gives 164.
  EXPECT_EQ(hookLog.lastRequest, 164u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
  // A hook-made block carries a nonzero mark here, whereas heap blocks carry 0.
  EXPECT_EQ(headerByte(block, -2), 3);

  // A block remembers the release hook installed when it was made.
  ZetSetMemory(allocateHook, otherReleaseHook);
  zetfree(block);
  EXPECT_EQ(hookLog.releases, 1);
  EXPECT_EQ(otherReleases, 0);
}

TEST_F(MovramakeAllocator, HookAnswersSelectFailureOrTheBuiltInHeap) {
  ZetSetMemory(allocateHook, releaseHook);
  hookLog.useMalloc = false;
  // ZET_MEMORY_FAIL from the hook makes zetmalloc return null, while a null answer falls back to
  // the heap.
  hookLog.answer = ZET_MEMORY_FAIL;
  EXPECT_EQ(zetmalloc(10), nullptr);

  hookLog.answer = nullptr;  // fall back to the heap
  void* block = zetmalloc(10);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(headerByte(block, -2), 0);
  zetfree(block);
  // The fallback block came from the heap, so freeing it does not call the release hook even
  // though one is installed.
  EXPECT_EQ(hookLog.releases, 0);
}

TEST_F(MovramakeAllocator, NullAllocationHookRestoresTheHeap) {
  ZetSetMemory(allocateHook, releaseHook);
  // A null allocation hook switches back to the heap even though a release hook is still given.
  ZetSetMemory(nullptr, releaseHook);
  void* block = zetmalloc(10);
  ASSERT_NE(block, nullptr);
  zetfree(block);
  EXPECT_EQ(hookLog.allocations, 0);
  EXPECT_EQ(hookLog.releases, 0);
}

// Atomic because the hooks run on the worker threads.
std::atomic<int> threadedAllocations{0};
std::atomic<int> threadedReleases{0};
void* ZET_CALL threadedAllocate(uint32_t bytes) {
  ++threadedAllocations;
  return std::malloc(bytes);
}
void ZET_CALL threadedRelease(void* block) {
  ++threadedReleases;
  std::free(block);
}

TEST_F(MovramakeAllocator, HooksMayChangeWhileOtherThreadsAllocate) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) zetfree(zetmalloc(64));
    });
  }
  for (int i = 0; i < 2000; ++i) {
    // Alternates between the hook and the heap, always with the same release hook, so blocks from
    // both paths are in flight together.
    ZetSetMemory(i % 2 ? nullptr : threadedAllocate, threadedRelease);
  }
  for (auto& thread : threads) thread.join();
  ZetSetMemory(nullptr, nullptr);
  // Every hook block went back through the hook that made it.
  EXPECT_EQ(threadedAllocations.load(), threadedReleases.load());
}

}  // namespace
