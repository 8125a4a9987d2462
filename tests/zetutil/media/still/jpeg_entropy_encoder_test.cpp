#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "zetutil/media/still/jpeg_entropy_encoder.h"

namespace zet::still {
namespace {

ByteBuffer written(const std::function<void(JpegBitWriter&)>& puts) {
  ByteBuffer out;
  JpegBitWriter bits(out);
  bits.reserve(64);
  puts(bits);
  bits.finish();
  return out;
}

TEST(JpegBitWriter, StuffsAZeroAfterEveryFFByteAndPadsWithOnes) {
  EXPECT_EQ(written([](JpegBitWriter& b) { b.put(0x12, 8); }), (ByteBuffer{0x12}));
  EXPECT_EQ(written([](JpegBitWriter& b) { b.put(0b101, 3); }), (ByteBuffer{0xBF}));
  // Whole words with and without an FF byte, and an FF made by the padding.
  EXPECT_EQ(written([](JpegBitWriter& b) { b.put(0x123456FF, 32); b.put(0xABCDEF01, 32); }),
            (ByteBuffer{0x12, 0x34, 0x56, 0xFF, 0x00, 0xAB, 0xCD, 0xEF, 0x01}));
  EXPECT_EQ(written([](JpegBitWriter& b) { b.put(0x3, 2); b.put(0x7F, 7); b.put(0x7, 3); }),
            (ByteBuffer{0xFF, 0x00, 0xFF, 0x00}));
  EXPECT_EQ(written([](JpegBitWriter&) {}), ByteBuffer{});
}

TEST(JpegQuantiser, RoundsToNearestWithTiesAwayFromZeroLikeDivision) {
  std::array<std::uint8_t, 64> steps{};
  for (std::size_t i = 0; i < 64; ++i) steps[i] = static_cast<std::uint8_t>(1 + i * 4);  // 1 .. 253
  steps[63] = 255;
  const JpegQuantiser quantiser(steps);
  // Every coefficient an 8-bit block can give, at each position's step.
  for (int value = -8192; value <= 8192; ++value) {
    std::int16_t coefficients[64], zigZag[64];
    std::fill_n(coefficients, 64, static_cast<std::int16_t>(value));
    const std::uint64_t mask = quantiser.quantise(coefficients, zigZag);
    for (int k = 0; k < 64; ++k) {
      const int divisor = 8 * steps[kJpegZigZag[k]];
      const int magnitude = (std::abs(value) + divisor / 2) / divisor;
      ASSERT_EQ(zigZag[k], value < 0 ? -magnitude : magnitude) << value << " at " << k;
      ASSERT_EQ(mask >> k & 1, k > 0 && magnitude != 0) << value << " at " << k;
    }
  }
}

TEST(JpegBlockEncoder, CodesTheDcDifferenceRunsOfZerosAndEndOfBlock) {
  const JpegHuffmanCode dc = jpegHuffmanCode(kJpegLuminanceDc);
  const JpegHuffmanCode ac = jpegHuffmanCode(kJpegLuminanceAc);
  struct Case {
    const char* name;
    std::int32_t previousDc;
    std::vector<std::pair<int, std::int16_t>> coefficients;  // zig-zag position, value
    ByteBuffer bytes;
  };
  const Case cases[] = {
      // DC +5: size 3 "100" + "101"; AC -1 at 1: "00" + "0"; end of block "1010".
      {"short block", 0, {{0, 5}, {1, -1}}, {0x94, 0x57}},
      // DC 0 "00"; 19 zeros: sixteen zeros "11111111001", then run 3 size 2
      // "111110111" + "10"; end of block.
      {"run past sixteen", 0, {{20, 2}}, {0x3F, 0xCF, 0xDE, 0xAF}},
      // DC -3 after 5: size 4 "101" + "0111"; 62 zeros then 1 in the last
      // position: three runs of sixteen, run 14 size 1, no end of block.
      {"last coefficient", 5, {{0, -3}, {63, 1}}, {0xAF, 0xFE, 0x7F, 0xCF, 0xF9, 0xFF, 0x00, 0xEB, 0xFF, 0x00}},
  };
  for (const Case& c : cases) {
    std::int16_t zigZag[64] = {};
    std::uint64_t mask = 0;
    for (auto [k, value] : c.coefficients) {
      zigZag[k] = value;
      if (k > 0) mask |= std::uint64_t{1} << k;
    }
    std::int32_t previousDc = c.previousDc;
    EXPECT_EQ(written([&](JpegBitWriter& b) { encodeJpegBlock(zigZag, mask, previousDc, dc, ac, b); }), c.bytes)
        << c.name;
    EXPECT_EQ(previousDc, zigZag[0]) << c.name;
  }
}

}  // namespace
}  // namespace zet::still
