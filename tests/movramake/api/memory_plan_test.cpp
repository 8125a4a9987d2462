/*
 * Tests for MemoryPlan. A plan is built with a record size, and reserve is called once per piece,
 * returning a ticket. allocate then makes one block, and piece turns a block and a ticket into an
 * address. Pieces must be 32-byte aligned and must follow the record and each other in order.
 * Equal pieces in a row must start at different offsets modulo 1024. A plan too large for one
 * block yields null.
 */
#include "movramake/api/memory_plan.h"

#include <gtest/gtest.h>

#include <set>

#include "zetutil/core/block_allocator.h"

namespace movra {
namespace {

TEST(MemoryPlan, PiecesAreAlignedStaggeredAndFollowTheRecord) {
  MemoryPlan plan(100);
  const std::uint64_t sizes[] = {64, 1000, 4096, 4096, 4096, 17};
  std::vector<std::size_t> tickets;
  for (std::uint64_t size : sizes) tickets.push_back(plan.reserve(size));
  std::uint8_t* block = plan.allocate();
  ASSERT_NE(block, nullptr);

  std::set<std::uintptr_t> cacheOffsets;
  std::uint8_t* previousEnd = block + 128;  // the record, rounded up to 32
  for (std::size_t i = 0; i < tickets.size(); ++i) {
    std::uint8_t* piece = plan.piece(block, tickets[i]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % 32, 0u);
    EXPECT_GE(piece, previousEnd);
    previousEnd = piece + sizes[i];
    if (sizes[i] == 4096) cacheOffsets.insert((piece - block) % 1024);
  }
  EXPECT_EQ(cacheOffsets.size(), 3u) << "equal planes in a row start in different cache sets";
  EXPECT_LE(previousEnd, block + plan.totalBytes());
  // The test owns the block that allocate returns and releases it itself.
  zet::releaseBlock(block);
}

TEST(MemoryPlan, TheStaggerFollowsTheRunningTotal) {
  MemoryPlan plan(0);
  plan.reserve(64);    // total 0: stagger ((0 - 2 + 1) mod 32) x 32 = 31 x 32
  plan.reserve(32);    // total 31 x 32 + 64 = 33 x 32: stagger ((33 - 1 + 1) mod 32) x 32 = 32
  // With a zero record the total is the two staggers plus the two pieces: 992 + 64 + 32 + 32 =
  // 1120.
  EXPECT_EQ(plan.totalBytes(), 31 * 32 + 64 + 32 + 32u);
}

TEST(MemoryPlan, APlanTooLargeForOneBlockAllocatesNothing) {
  MemoryPlan plan(64);
  // A piece of 0xFFFFFFFF bytes plus the record cannot fit in one block, so allocate must return
  // null.
  plan.reserve(0xFFFFFFFFull);
  EXPECT_EQ(plan.allocate(), nullptr);
}

}  // namespace
}  // namespace movra
