// What zetutil's allocator tells the user when a block cannot be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zetutil/core/block_allocator.h"
#include "zetutil/core/message_presenter.h"

namespace {

struct RecordingPresenter : zet::MessagePresenter {
  struct Shown {
    std::string text, caption;
    zet::MessageIcon icon;
  };
  std::vector<Shown> shown;
  zet::MessageAnswer present(const zet::MessageBox& box) override {
    shown.push_back({box.text, box.caption, box.icon});
    return zet::MessageAnswer::Ok;
  }
};

TEST(ZetutilAllocatorMessage, CountsTooLargeForTheHeaderFailWithTheMemoryMessage) {
  RecordingPresenter presenter;
  zet::setMessagePresenter(&presenter);
  // Near 2^32 the header no longer fits in 32 bits: never a small block.
  EXPECT_EQ(zet::allocateBlock(0xFFFFFFF0u), nullptr);
  EXPECT_EQ(zet::allocateZeroedBlock(0xFFFFFFF0u), nullptr);
  zet::setMessagePresenter(nullptr);

  ASSERT_EQ(presenter.shown.size(), 2u);
  for (const RecordingPresenter::Shown& shown : presenter.shown) {
    EXPECT_EQ(shown.text, "Error: ran out of memory!");
    EXPECT_EQ(shown.caption, "Memory Error");
    EXPECT_EQ(shown.icon, zet::MessageIcon::Stop);
  }
}

// Small blocks come from reused heap memory, large ones fresh from the
// system; both must read as zeros and keep the block layout.
TEST(ZetutilAllocatorMessage, ZeroedBlocksAreAlignedAndZeroWhateverTheirSize) {
  for (std::uint32_t bytes : {1u, 4000u, 64u << 20}) {
    std::vector<void*> dirty;
    for (int i = 0; i < 4; ++i) {
      dirty.push_back(zet::allocateBlock(bytes));
      std::memset(dirty.back(), 0xA5, bytes);
    }
    for (void* block : dirty) zet::releaseBlock(block);
    auto* block = static_cast<std::uint8_t*>(zet::allocateZeroedBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 32, 0u);
    for (std::uint32_t i = 0; i < bytes; i += 509) ASSERT_EQ(block[i], 0) << bytes << " at " << i;
    EXPECT_EQ(block[bytes - 1], 0);
    zet::releaseBlock(block);
  }
}

}  // namespace
