/*
 * Checks deinterlace on one-pixel-wide frames whose rows differ by value, so the output shows
 * which source row, average or blend each row became. Also checks deinterlaces and blendOnly,
 * which decide when it runs. The output is prefilled with a marker so that a row left unwritten
 * would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zetutil/media/input/open_flags.h"
#include "zetutil/media/input/pipeline/deinterlace.h"

namespace zet {
namespace {

// One pixel a row, each row's value telling it apart.
std::vector<std::uint32_t> deinterlaced(const std::vector<std::uint32_t>& rows, std::uint32_t flags) {
  std::vector<std::uint32_t> out(rows.size(), 0xDEADBEEF);
  deinterlace(rows.data(), out.data(), 1, static_cast<std::uint32_t>(rows.size()), flags);
  return out;
}

TEST(Deinterlace, KeptFieldMovesUpAndRowsBetweenAreAveraged) {
  // Channels of 0x10 apart, alpha too; averages round down per channel.
  const std::vector<std::uint32_t> rows = {0x00000000, 0x10101010, 0x20202020, 0x31313131, 0x40404040};
  struct Case {
    const char* name;
    std::vector<std::uint32_t> input;
    std::uint32_t flags;
    std::vector<std::uint32_t> expected;
  };
  // Odd field of 4 rows: rows 1 and 3 move up to 0 and 2, row 1 becomes their average (0x10 +
  // 0x31) / 2 = 0x20 per channel, and the last row repeats row 3. With 5 rows and the even field,
  // the row between rows 2 and 4 is (0x20 + 0x40) / 2 = 0x30, not row 3's 0x31.
  const Case cases[] = {
      {"odd field, 4 rows", {rows.begin(), rows.begin() + 4}, kOpenOddLines,
       {0x10101010, 0x20202020, 0x31313131, 0x31313131}},
      {"even field, 4 rows", {rows.begin(), rows.begin() + 4}, kOpenEvenLines,
       {0x00000000, 0x10101010, 0x20202020, 0x20202020}},
      {"even field, 5 rows", rows, kOpenEvenLines, {0x00000000, 0x10101010, 0x20202020, 0x30303030, 0x40404040}},
      {"odd field, 5 rows", rows, kOpenOddLines, {0x10101010, 0x20202020, 0x31313131, 0x31313131, 0x31313131}},
      {"odd wins over even", {rows.begin(), rows.begin() + 2}, kOpenEvenLines | kOpenOddLines,
       {0x10101010, 0x10101010}},
  };
  for (const Case& c : cases) EXPECT_EQ(deinterlaced(c.input, c.flags), c.expected) << c.name;
}

TEST(Deinterlace, BlendMixesEachKeptRowWithTheOtherFieldBelowOrAboveAtTheEnd) {
  // Kept rows 1 and 3 (odd): row 1 mixes with row 2, row 3 (the last) with
  // row 2 as well; (3 x kept + other) / 4 per channel, rounded down.
  const std::vector<std::uint32_t> rows = {0xFFFFFFFF, 0x00000004, 0x08000001, 0x40404040};
  const std::uint32_t mixed1 = 0x02000003;  // (0 + 8) / 4, (12 + 1) / 4
  const std::uint32_t mixed3 = 0x32303030;  // (192 + 8) / 4 = 50, (192 + 0) / 4, (192 + 1) / 4
  const std::uint32_t between = 0x1A181819;  // (2 + 50) / 2, (0 + 48) / 2, (3 + 48) / 2
  // Mixed rows take the kept places, the row between them is their average, and the last row
  // repeats the last mixed one.
  EXPECT_EQ(deinterlaced(rows, kOpenOddLines | kOpenBlendFields),
            (std::vector<std::uint32_t>{mixed1, between, mixed3, mixed3}));
}

// Blend without a field does not deinterlace, and blendOnly holds only when no field flag comes
// with it.
TEST(Deinterlace, AppliesOnlyWithAFieldAndTwoRows) {
  EXPECT_TRUE(deinterlaces(kOpenEvenLines, 2));
  EXPECT_FALSE(deinterlaces(kOpenOddLines, 1));
  EXPECT_FALSE(deinterlaces(kOpenBlendFields, 100));
  EXPECT_TRUE(blendOnly(kOpenBlendFields));
  EXPECT_FALSE(blendOnly(kOpenBlendFields | kOpenEvenLines));
}

}  // namespace
}  // namespace zet
