/*
 * Checks the run scan orders and the coefficient order. Each must be a permutation of the 64 block
 * positions, and a few entries are pinned to fixed values.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "zetutil/movra/format/scan_orders.h"

namespace zet {
namespace {

// Sorting a copy and matching it against 0..63 proves a permutation, because a repeated position
// would leave some slot mismatched.
bool visitsEveryPositionOnce(const BlockOrder& order) {
  BlockOrder sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (unsigned i = 0; i < 64; ++i) {
    if (sorted[i] != i) return false;
  }
  return true;
}

TEST(ScanOrderTablesTest, EveryOrderVisitsEveryPositionOnce) {
  for (unsigned s = 0; s < kRunScanOrders; ++s) EXPECT_TRUE(visitsEveryPositionOnce(runScanOrders[s])) << s;
  EXPECT_TRUE(visitsEveryPositionOnce(coefficientOrder));
}

TEST(ScanOrderTablesTest, TellingEntries) {
  EXPECT_EQ(runScanOrders[0][8], 57);   // column by column, snaking
  EXPECT_EQ(runScanOrders[1][0], 59);
  EXPECT_EQ(runScanOrders[6][63], 62);
  EXPECT_EQ(runScanOrders[13][15], 18);
  EXPECT_EQ(runScanOrders[15][16], 58);
  EXPECT_EQ(coefficientOrder[16], 20);
  EXPECT_EQ(coefficientOrder[44], 18);
  EXPECT_EQ(coefficientOrder[63], 63);
}

}  // namespace
}  // namespace zet
