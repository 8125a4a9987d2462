#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "zetutil/movra/plane/bit_reader.h"
#include "tests/support/test_seed.h"

namespace zet {
namespace {

TEST(BitReaderTest, ReadsLittleEndianWordsFromTheLowBit) {
  const std::vector<std::uint8_t> data = {0x2D, 0xC1, 0x00, 0x80, 0xFF, 0x01, 0x00, 0x00};
  BitReader bits(data.data(), data.data() + data.size());
  EXPECT_EQ(bits.read(1), 1u);
  EXPECT_EQ(bits.read(3), 0b110u);  // 0x2D = 0010 1101: bits 1..3 are 0,1,1
  EXPECT_EQ(bits.read(4), 0x2u);
  EXPECT_EQ(bits.read(23), 0x0000C1u);
  EXPECT_EQ(bits.read(1), 1u);  // the top bit of the first word
  EXPECT_EQ(bits.read(9), 0x1FFu);
  EXPECT_FALSE(bits.overrun());
  EXPECT_EQ(bits.nextWord(), data.data() + 8);
}

TEST(BitReaderTest, NextWordFollowsTheLastWordTouched) {
  const std::vector<std::uint8_t> data(12, 0);
  BitReader bits(data.data(), data.data() + data.size());
  bits.read(32);
  EXPECT_EQ(bits.nextWord(), data.data() + 4);
  bits.read(1);
  EXPECT_EQ(bits.nextWord(), data.data() + 8);
}

TEST(BitReaderTest, ReadsZerosPastTheEndAndMarksTheOverrun) {
  const std::vector<std::uint8_t> data = {0xFF, 0xFF, 0xFF};
  BitReader bits(data.data(), data.data() + data.size());
  EXPECT_EQ(bits.read(20), 0xFFFFFu);
  EXPECT_EQ(bits.peek(8), 0xFu);
  EXPECT_FALSE(bits.overrun());
  EXPECT_EQ(bits.read(4), 0xFu);
  EXPECT_FALSE(bits.overrun());  // exactly at the end
  EXPECT_EQ(bits.read(32), 0u);
  EXPECT_TRUE(bits.overrun());
  EXPECT_EQ(bits.nextWord(), data.data() + data.size());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(bits.read(32), 0u);
}

TEST(BitReaderTest, EmptyDataReadsOnlyZeros) {
  const std::uint8_t byte = 0xFF;
  BitReader bits(&byte, &byte);
  EXPECT_EQ(bits.read(7), 0u);
  EXPECT_TRUE(bits.overrun());
}

// Peeks refill only when fewer bits are cached than they look at, so short
// peeks and the skips after them cross refills at every offset; reads of
// any length and taking fewer bits than peeked must still give the bits in
// order, zeros past the end.
TEST(BitReaderTest, PeeksOfAnyLengthFollowTheBitsAcrossRefillsAndTheEnd) {
  std::mt19937 random(testing::testSeed());
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> data(random() % 40);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    const auto bitAt = [&](std::size_t i) { return i / 8 < data.size() ? data[i / 8] >> i % 8 & 1u : 0u; };
    BitReader bits(data.data(), data.data() + data.size());
    std::size_t position = 0;
    while (position < data.size() * 8 + 70) {
      const auto count = static_cast<unsigned>(1 + random() % 32);
      std::uint32_t expected = 0;
      for (unsigned i = 0; i < count; ++i) expected |= bitAt(position + i) << i;
      ASSERT_EQ(bits.peek(count), expected) << "round " << round << ", bit " << position;
      const auto taken = static_cast<unsigned>(random() % (count + 1));
      bits.skipPeeked(taken);
      position += taken;
      ASSERT_EQ(bits.overrun(), position > data.size() * 8) << "round " << round << ", bit " << position;
    }
  }
}

}  // namespace
}  // namespace zet
