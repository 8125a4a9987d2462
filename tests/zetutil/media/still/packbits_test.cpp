#include <gtest/gtest.h>

#include "zetutil/media/still/packbits.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

// Runs and literals longer than one packet (128 bytes) and runs of two,
// which stay inside literals.
TEST(PackBits, RoundTripsLongRunsAndLiterals) {
  ByteBuffer bytes(300, 9);
  for (std::uint32_t i = 0; i < 200; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
  bytes.insert(bytes.end(), {4, 4, 5, 6, 6, 7});
  ByteBuffer coded;
  encodePackBits(bytes, coded);
  EXPECT_EQ(coded[0], 0x81);  // a run of 128
  EXPECT_EQ(coded[1], 9);
  ByteBuffer decoded(bytes.size());
  ASSERT_EQ(decodePackBits(coded, decoded), kStillOk);
  EXPECT_EQ(decoded, bytes);
}

TEST(PackBits, CutsAtTheEndOfTheOutputAndRefusesShortData) {
  ByteBuffer out(4);
  EXPECT_EQ(decodePackBits(ByteBuffer{0x80, 0xFD, 1, 0x02, 2, 3, 4}, out), kStillOk);  // no-op, 4 × 1, then cut
  EXPECT_EQ(out, (ByteBuffer{1, 1, 1, 1}));
  EXPECT_EQ(decodePackBits(ByteBuffer{0x03, 1, 2}, out), kStillBadFile);
  EXPECT_EQ(decodePackBits(ByteBuffer{0xFD}, out), kStillBadFile);
}

}  // namespace
}  // namespace zet::still
