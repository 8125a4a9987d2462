#include <gtest/gtest.h>

#include <random>

#include "tests/support/test_seed.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tiff_lzw.h"

namespace zet::still {
namespace {

// Repetitive bytes fill the table slowly, random ones fast: both pass the
// 9 to 12-bit steps and the clear code several times.
TEST(TiffLzw, RoundTripsThroughEveryCodeWidthAndClearCode) {
  std::mt19937 random(zet::testing::testSeed());
  for (std::uint32_t alphabet : {2u, 16u, 256u}) {
    ByteBuffer bytes(200000);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random() % alphabet);
    ByteBuffer codes;
    encodeTiffLzw(bytes, codes);
    ByteBuffer decoded(bytes.size());
    ASSERT_EQ(decodeTiffLzw(codes, decoded), kStillOk) << alphabet << ": " << stillReason();
    EXPECT_TRUE(decoded == bytes) << alphabet;
  }
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
    const ByteBuffer bytes(size, 7);
    ByteBuffer codes, decoded(size);
    encodeTiffLzw(bytes, codes);
    EXPECT_EQ(decodeTiffLzw(codes, decoded), kStillOk);
    EXPECT_EQ(decoded, bytes);
  }
}

// 9-bit codes: clear, 0, 258 (the string being defined: 0 0), end.
TEST(TiffLzw, DecodesAStringDefinedByItsOwnCode) {
  ByteBuffer out(3);
  ASSERT_EQ(decodeTiffLzw(ByteBuffer{0x80, 0x00, 0x20, 0x50, 0x10}, out), kStillOk) << stillReason();
  EXPECT_EQ(out, (ByteBuffer{0, 0, 0}));
}

}  // namespace
}  // namespace zet::still
