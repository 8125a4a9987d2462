/*
 * Tests the helpers that walk a frame packet's sound part. Each track entry is a 32-bit size
 * followed by that many bytes, and the video data starts after the last entry. Sizes that run past
 * the packet are refused, and a track's declared size is turned into the byte size of its
 * per-frame output buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil/movra/sound/movra_track.h"
#include "zetutil/movra/reader/sound_part.h"

namespace zet {
namespace {

using testing::u32Bytes;

const std::uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }
std::uint32_t sizeOf(const std::string& text) { return static_cast<std::uint32_t>(text.size()); }

TEST(SoundPartTest, EmptyTrackEntryTakesFourBytes) {
  const std::string packet = u32Bytes(0) + u32Bytes(3) + "xyz" + "video";
  // Track 0's entry is only its 4-byte size of 0, and track 1's is 4 + 3 bytes, so the video
  // starts at 4 + 7 = 11.
  EXPECT_EQ(videoDataOffset(bytesOf(packet), sizeOf(packet), 2), 11u);
  const auto first = trackSoundBytes(bytesOf(packet), sizeOf(packet), 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->bytes, 0u);
  const auto second = trackSoundBytes(bytesOf(packet), sizeOf(packet), 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second->data), second->bytes), "xyz");
}

TEST(SoundPartTest, SizesRunningPastThePacketAreRefused) {
  const std::string overlong = u32Bytes(0) + u32Bytes(100) + "xyz";
  EXPECT_FALSE(videoDataOffset(bytesOf(overlong), sizeOf(overlong), 2));
  EXPECT_FALSE(trackSoundBytes(bytesOf(overlong), sizeOf(overlong), 1));
  // 0xFFFFFFFE plus the 4-byte size field passes 2^32, so the sum must not wrap to a small offset
  // that looks valid.
  const std::string wrapping = u32Bytes(0xFFFFFFFE) + "abcd";
  EXPECT_FALSE(videoDataOffset(bytesOf(wrapping), sizeOf(wrapping), 1));
  // More tracks than the packet has entries for.
  const std::string shortPacket = u32Bytes(0) + "ab";
  EXPECT_FALSE(videoDataOffset(bytesOf(shortPacket), sizeOf(shortPacket), 2));
  EXPECT_FALSE(trackSoundBytes(bytesOf(shortPacket), sizeOf(shortPacket), 1));
  // One track needs only the first size field, so the same six bytes give offset 4.
  EXPECT_EQ(videoDataOffset(bytesOf(shortPacket), sizeOf(shortPacket), 1), 4u);
}

TEST(SoundPartTest, OutputBufferHoldsOneFrameOfDecodedSound) {
  EXPECT_EQ(trackOutputBytes(4000, 0x40000000 | 0x20000000), 4000u);  // 16-bit stereo
  // With the 0x40000000 bit clear the buffer is half the word-rounded size, so 4001 gives 2002; at
  // the top of the range the result is 0xFFFFFFFC rather than wrapping to 0.
  EXPECT_EQ(trackOutputBytes(4001, 0x40000000), 4004u);               // whole words
  EXPECT_EQ(trackOutputBytes(4001, 0x20000000), 2002u);               // 8-bit: half
  EXPECT_EQ(trackOutputBytes(0xFFFFFFFF, 0x40000000), 0xFFFFFFFCu);
}

}  // namespace
}  // namespace zet
