#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_seed.h"
#include "zetutil/media/still/ccitt_codes.h"
#include "zetutil/media/still/ccitt_decoder.h"
#include "zetutil/media/still/ccitt_encoder.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

struct NamedCode {
  std::uint32_t run;
  CcittCode code;
};

std::vector<NamedCode> runCodes(bool black) {
  std::vector<NamedCode> codes;
  for (std::uint32_t run = 0; run < 64; ++run) codes.push_back({run, ccittTerminatingCode(black, run)});
  for (std::uint32_t run = 64; run <= kCcittLongestMakeUp; run += 64) codes.push_back({run, ccittMakeUpCode(black, run)});
  return codes;
}

bool isPrefixOf(CcittCode a, CcittCode b) {
  return a.length <= b.length && (b.bits >> (b.length - a.length)) == a.bits;
}

// Each colour's codes and the end of line form a prefix code, and the
// decoder's lookup finds every code's run from its bits.
TEST(CcittCodes, RunCodesArePrefixFreeAndLookUpToTheirRuns) {
  for (bool black : {false, true}) {
    const std::vector<NamedCode> codes = runCodes(black);
    for (const NamedCode& a : codes) {
      ASSERT_GT(a.code.length, 0u) << a.run;
      EXPECT_FALSE(isPrefixOf(a.code, kCcittEndOfLine)) << a.run;
      for (const NamedCode& b : codes) {
        if (&a == &b) continue;
        EXPECT_FALSE(isPrefixOf(a.code, b.code)) << black << " " << a.run << " " << b.run;
      }
      const CcittRunEntry& entry = ccittRunLookup(black)[a.code.bits << (kCcittRunLookupBits - a.code.length)];
      EXPECT_EQ(entry.run, a.run);
      EXPECT_EQ(entry.length, a.code.length);
      EXPECT_EQ(entry.terminating, a.run < 64);
    }
  }
  // Telling values: the shortest codes of each colour and a shared make-up.
  EXPECT_EQ(ccittTerminatingCode(false, 2).bits, 0b0111u);
  EXPECT_EQ(ccittTerminatingCode(true, 2).bits, 0b11u);
  EXPECT_EQ(ccittMakeUpCode(true, 2560).bits, ccittMakeUpCode(false, 2560).bits);
  EXPECT_EQ(ccittMakeUpCode(false, 2560).length, 12u);
}

TEST(CcittCodes, ModeCodesLookUpToTheirModes) {
  const CcittModeLookup& lookup = ccittModeLookup();
  auto at = [&](CcittCode code) { return lookup[code.bits << (kCcittModeLookupBits - code.length)]; };
  EXPECT_EQ(at(ccittPassCode()).mode, CcittMode::kPass);
  EXPECT_EQ(at(ccittHorizontalCode()).mode, CcittMode::kHorizontal);
  for (int offset = -3; offset <= 3; ++offset) {
    const CcittModeEntry entry = at(ccittVerticalCode(offset));
    EXPECT_EQ(entry.mode, CcittMode::kVertical);
    EXPECT_EQ(entry.offset, offset);
    EXPECT_EQ(entry.length, ccittVerticalCode(offset).length);
  }
  EXPECT_EQ(lookup[1].mode, CcittMode::kExtension);  // 0000001
  EXPECT_EQ(lookup[0].length, 0u);
}

// Rows of runs of every length from 0 to past 2 × 2560 in both colours,
// near-copies of the row above (vertical codes), rows far from it
// (horizontal codes) and rows whose runs the row above passes over.
std::vector<std::uint8_t> testRows(std::uint32_t width, std::uint32_t rows, std::size_t rowBytes) {
  std::vector<std::uint8_t> bits(rows * rowBytes, 0);
  std::mt19937 random(zet::testing::testSeed());
  std::uint32_t nextRun = 1;
  for (std::uint32_t y = 0; y < rows; ++y) {
    std::uint8_t* row = bits.data() + y * rowBytes;
    if (y % 3 == 2) {  // the row above, its changes moved by up to 3
      const std::uint8_t* above = row - rowBytes;
      const int shift = static_cast<int>(random() % 7) - 3;
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::int64_t from = std::clamp<std::int64_t>(std::int64_t{x} - shift, 0, width - 1);
        if (above[from >> 3] >> (7 - (from & 7)) & 1) row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
      }
      continue;
    }
    bool black = (y & 4) != 0;
    for (std::uint32_t x = 0; x < width;) {
      const std::uint32_t run = y % 3 == 0 ? nextRun : 1 + static_cast<std::uint32_t>(random() % 9);
      nextRun = nextRun >= 5200 ? 1 : nextRun < 70 ? nextRun + 1 : nextRun * 5 / 4;
      for (std::uint32_t i = x; i < std::min(width, x + run); ++i) {
        if (black) row[i >> 3] |= static_cast<std::uint8_t>(0x80u >> (i & 7));
      }
      x += run;
      black = !black;
    }
  }
  return bits;
}

TEST(CcittCoder, EveryCodingRoundTripsRowsOfEveryRunLength) {
  for (std::uint32_t width : {1u, 13u, 5400u}) {
    for (CcittCoding coding : {CcittCoding::kModifiedHuffman, CcittCoding::kGroup3, CcittCoding::kGroup4}) {
      CcittLayout layout{coding, false, width, 60, (width + 7) / 8 + 1};
      const std::vector<std::uint8_t> rows = testRows(width, layout.rows, layout.rowBytes);
      ByteBuffer coded;
      encodeCcitt(rows, layout, coded);
      std::vector<std::uint8_t> decoded(rows.size());
      ASSERT_EQ(decodeCcitt(coded, layout, decoded), kStillOk) << width << ": " << stillReason();
      EXPECT_TRUE(decoded == rows) << width << " coding " << static_cast<int>(coding);
      // Cut short, the same data is an error, never a read past its end.
      decoded.assign(rows.size(), 0);
      EXPECT_EQ(decodeCcitt(std::span(coded).first(coded.size() / 2), layout, decoded), kStillBadFile);
    }
  }
}

}  // namespace
}  // namespace zet::still
