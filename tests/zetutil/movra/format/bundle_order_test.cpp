#include <gtest/gtest.h>

#include "zetutil/movra/format/bundle_order.h"

namespace zet {
namespace {

// Count fields are as wide as 511 values plus one block row's need, and no
// wider than 15 bits.
TEST(BundleOrderTest, CountFieldWidths) {
  struct Case {
    BundleKind bundle;
    std::uint32_t planeWidth;
    unsigned bits;
  };
  const Case cases[] = {
      {kBlockTypesBundle, 8, 10},       // 512
      {kBlockSubtypesBundle, 8, 9},     // 511: no area fits
      {kBlockSubtypesBundle, 16, 10},   // 512
      {kColorsBundle, 8, 10},           // 575
      {kPatternsBundle, 8, 10},         // 519
      {kXOffsetsBundle, 4032, 10},      // 1015
      {kYOffsetsBundle, 8, 10},
      {kIntraDcBundle, 4096, 10},       // 1023
      {kInterDcBundle, 4104, 11},       // 1024
      {kRunsBundle, 8, 10},             // 559
      {kRunsBundle, 4032, 15},          // 24703
      {kColorsBundle, 4032, 15},        // 32767, the widest plane the encoder codes
      {kColorsBundle, 4040, 15},        // 32831 would need 16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countFieldBits(c.bundle, c.planeWidth / 8), c.bits)
        << "bundle " << c.bundle << ", width " << c.planeWidth;
  }
}

// Stream order: the DC bundles come after the offsets, runs last; the
// colours' low-nibble tree after the 16 high-nibble trees.
TEST(BundleOrderTest, TellingPlacesInStreamOrder) {
  EXPECT_EQ(kColorsBundle, 2u);
  EXPECT_EQ(kIntraDcBundle, 6u);
  EXPECT_EQ(kRunsBundle + 1, kBundleCount);
  EXPECT_EQ(kFirstColorHighTree, 2u);
  EXPECT_EQ(kColorsTree, 18u);
  EXPECT_EQ(kRunsTree + 1, kCodeTreeCount);
}

}  // namespace
}  // namespace zet
