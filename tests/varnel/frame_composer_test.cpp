/*
 * Checks ComposeFrame, MeasureBodyGap, OverlayLayer and conversionSlots using bitmaps written to a
 * temporary folder. The fixture draws each layer as an 8-bit BMP of single-index dots over
 * kLayerBackgroundIndex. It passes the five paths to ComposeFrame and reads the 94 by 106 result
 * back. With no offsets, the tests expect layer pixel (x, y) at frame pixel (31 + x, 21 + y).
 * keepPalette supplies the conversion most tests use: it sets only the VGA palette path inside the
 * temporary folder and keeps the layer background.
 */
#include "varnel/frame_composer.h"

#include <gtest/gtest.h>

#include "varnel/jasc_palette.h"
#include "tests/varnel/support/synthetic_sprite_set.h"
#include "tests/support/temp_dir.h"

namespace varnel {
namespace {

// One pixel to draw: its position in layer coordinates and its palette index.
struct Dot {
  std::int32_t x;
  std::int32_t y;
  std::int16_t index;
};

class FrameComposerTest : public ::testing::Test {
 protected:
  // The defaults match the 32 by 40 figure that ComposeFrame keeps. Every layer shares the
  // synthetic palette, so frame indexes compare directly with dot indexes. Returns the saved
  // file's path.
  std::string layer(const std::string& name, const std::vector<Dot>& dots, std::int32_t width = 32,
                    std::int32_t height = 40) {
    FalquiImageClass image;
    image.Initialise(width, height, 8);
    EXPECT_TRUE(image.setPalette(testing::syntheticPalette()).ok());
    EXPECT_TRUE(image.SetBackgroundColorByIndex(kLayerBackgroundIndex).ok());
    image.ClearToBackground();
    for (const Dot& dot : dots) image.setPixel(dot.x, dot.y, ImageColor{0, 0, 0, dot.index});
    const std::string path = dir_.file(name + ".bmp");
    EXPECT_TRUE(image.SaveBMP(path).ok());
    return path;
  }

  // A row of pixels from column 4 * rank to the right edge, so that each layer
  // shows in its own four columns when the layers lie in rank order.
  std::string stair(const std::string& name, int rank, std::int16_t index) {
    std::vector<Dot> dots;
    // Rank 2 covers columns 8 to 31 of row 5. At column 9 the layers of ranks 0, 1 and 2 all have
    // pixels, so only the top one of those shows.
    for (std::int32_t x = 4 * rank; x < 32; ++x) dots.push_back({x, 5, index});
    return layer(name, dots);
  }

  // The arguments pass straight to ComposeFrame. The frame is always written to out0000.bmp in the
  // temporary folder and read back, replacing any earlier one.
  FalquiImageClass compose(int d, const FrameLayers& layers, int bodyY, int weaponOffsetY, int bob,
                           const FrameConversion& conversion) {
    const std::string out = dir_.file("out0000.bmp");
    const Status composed = ComposeFrame(d, layers, bodyY, weaponOffsetY, out, bob, conversion);
    EXPECT_TRUE(composed.ok()) << composed.message();
    FalquiImageClass frame;
    EXPECT_TRUE(frame.LoadBMP(out).ok());
    return frame;
  }

  // No target palette or slots are set, so pixel indexes stay as drawn; the conversion tests add
  // those themselves.
  FrameConversion keepPalette() const {
    FrameConversion conversion;
    conversion.vgaPalettePath = dir_.file("vga_qorm.pal");
    conversion.ra2Background = false;
    return conversion;
  }

  zet::testing::TempDir dir_;
};

TEST_F(FrameComposerTest, LayersAreStackedInTheOrderOfTheFacing) {
  // Each palette index serves as both the layer's pixel value and its identity, for layers a, b,
  // w, c and d.
  enum { A = 50, B = 60, W = 70, C = 80, D = 90 };
  struct Case {
    int facing;
    std::array<std::int16_t, 5> bottomToTop;
  };
  // Facings come in pairs that share one order: 1 and 8, 2 and 3, 4 and 5, 6 and 7.
  for (const Case& c : {Case{1, {W, C, B, A, D}}, Case{8, {W, C, B, A, D}}, Case{2, {C, B, A, W, D}},
                        Case{3, {C, B, A, W, D}}, Case{4, {D, B, A, C, W}}, Case{5, {D, B, A, C, W}},
                        Case{6, {D, W, B, A, C}}, Case{7, {D, W, B, A, C}}}) {
    // Gives the position of a layer in this facing's bottom-to-top order, which sets the column
    // where its stair begins.
    const auto rankOf = [&](std::int16_t index) {
      return static_cast<int>(std::find(c.bottomToTop.begin(), c.bottomToTop.end(), index) - c.bottomToTop.begin());
    };
    // FrameLayers is always built in the order a, b, w, c, d, whatever the facing, so only
    // ComposeFrame decides the stacking.
    const FrameLayers layers{stair("a", rankOf(A), A), stair("b", rankOf(B), B), stair("w", rankOf(W), W),
                             stair("c", rankOf(C), C), stair("d", rankOf(D), D)};
    const FalquiImageClass frame = compose(c.facing, layers, 0, 0, 0, keepPalette());
    ASSERT_EQ(frame.width(), 94);
    ASSERT_EQ(frame.height(), 106);
    ASSERT_EQ(frame.bitCount(), 8);
    for (int rank = 0; rank < 5; ++rank) {
      // Row 21 + 5 is the stair row. Column 31 + 4 * rank + 1 lies inside the stairs of ranks 0 to
      // rank only, so it shows the topmost of them. For rank 2 that is column 40, where
      // bottomToTop[2] must win.
      EXPECT_EQ(frame.pixel(31 + 4 * rank + 1, 21 + 5).Index, c.bottomToTop[static_cast<std::size_t>(rank)])
          << "facing " << c.facing << ", rank " << rank;
    }
    // Column 30 is one left of the figure, where no layer reaches, so the frame keeps the layers'
    // background index there.
    EXPECT_EQ(frame.pixel(30, 26).Index, kLayerBackgroundIndex);
  }
}

TEST_F(FrameComposerTest, BodyWeaponAndBobOffsetsMoveTheirLayers) {
  const FrameLayers layers{layer("a", {{1, 10, 50}}), layer("b", {{2, 10, 60}}), layer("w", {{3, 10, 70}}),
                           layer("c", {{4, 10, 80}}), layer("d", {{5, 10, 90}})};
  // Facing 1 with bodyY 2, weaponOffsetY -3 and bob 1; each layer's single dot sits at row 10 in
  // its own column.
  const FalquiImageClass frame = compose(1, layers, 2, -3, 1, keepPalette());
  // Bob moves every layer: dot row 10, plus figure origin 21, plus bob 1.
  const int top = 21 + 1 + 10;
  // The expected rows show which offset reaches which layer. Layers a, c and d move by bodyY, b by
  // bob alone, and w by bodyY plus weaponOffsetY: 32 + 2 - 3 = 31.
  EXPECT_EQ(frame.pixel(31 + 1, top + 2).Index, 50);
  EXPECT_EQ(frame.pixel(31 + 2, top).Index, 60);
  EXPECT_EQ(frame.pixel(31 + 3, top + 2 - 3).Index, 70);
  EXPECT_EQ(frame.pixel(31 + 4, top + 2).Index, 80);
  EXPECT_EQ(frame.pixel(31 + 5, top + 2).Index, 90);
}

TEST_F(FrameComposerTest, LargerLayersAreCutToTheFigure) {
  // A 50 by 50 layer. The dots at (40, 3) and (31, 45) lie outside the 32 by 40 figure, while (31,
  // 39) is the figure's bottom-right pixel.
  const std::string big = layer("big", {{40, 3, 50}, {31, 45, 51}, {31, 39, 52}}, 50, 50);
  // An empty layer fills the other four slots, so only the big one contributes.
  const std::string null = layer("null", {});
  const FalquiImageClass frame = compose(1, {big, null, null, null, null}, 0, 0, 0, keepPalette());
  EXPECT_EQ(frame.pixel(31 + 31, 21 + 39).Index, 52);
  // Column 40 and row 45 fall outside the figure, so the frame shows background there rather than
  // the dots.
  EXPECT_EQ(frame.pixel(31 + 40, 21 + 3).Index, kLayerBackgroundIndex);
  EXPECT_EQ(frame.pixel(31 + 31, 21 + 45).Index, kLayerBackgroundIndex);
}

TEST_F(FrameComposerTest, BackgroundBecomesIndexZeroWhenAsked) {
  const std::string a = layer("a", {{0, 0, 50}});
  const std::string null = layer("null", {});
  FrameConversion conversion = keepPalette();
  // With ra2Background the layer background index becomes 0 across the whole frame, including the
  // margin outside the figure.
  conversion.ra2Background = true;
  const FalquiImageClass frame = compose(1, {a, null, null, null, null}, 0, 0, 0, conversion);
  EXPECT_EQ(frame.pixel(0, 0).Index, 0);
  EXPECT_EQ(frame.pixel(93, 105).Index, 0);
  // The dot at layer origin (0, 0) keeps its index.
  EXPECT_EQ(frame.pixel(31, 21).Index, 50);
}

TEST_F(FrameComposerTest, PaletteIsWrittenInVgaPrecisionAndConverted) {
  const std::string a = layer("a", {{0, 0, 50}});
  const std::string null = layer("null", {});
  FrameConversion conversion = keepPalette();
  // An all-white target. Entry 77 carries index 50's exact colour and entry 3 holds black.
  // conversionSlots(false, false) gives slot 3 the value 0, while 77 lies in 32 to 239, where
  // slots are 2.
  Palette target(256, PaletteEntry{255, 255, 255});
  const PaletteEntry fifty = testing::syntheticPalette()[50];
  target[77] = fifty;
  target[3] = PaletteEntry{0, 0, 0};
  conversion.targetPalette = target;
  conversion.slots = conversionSlots(false, false);
  conversion.ra2Background = true;
  const FalquiImageClass frame = compose(1, {a, null, null, null, null}, 0, 0, 0, conversion);
  // Index 50 maps to 77, the allowed entry with its colour, and the background still ends at 0.
  EXPECT_EQ(frame.pixel(31, 21).Index, 77);
  EXPECT_EQ(frame.pixel(0, 0).Index, 0);

  Palette written;
  // The VGA palette file holds 256 entries with each channel rounded through six bits. So entry 50
  // equals its 6-bit round trip, not the raw colour.
  ASSERT_TRUE(readJascPalette(conversion.vgaPalettePath, written).ok());
  ASSERT_EQ(written.size(), 256u);
  EXPECT_EQ(written[50], FalquiImageClass::From6Bit(FalquiImageClass::To6Bit(fifty)));
}

TEST(ConversionSlots, ProtectTheReservedRangesAndFollowTheRemapChoice) {
  // Each tuple is (exact, close, expected value for slots 16 to 31); close yields 2 whether or not
  // exact is set.
  for (const auto& [exact, close, remap] : {std::tuple{false, false, 0}, std::tuple{true, false, 1},
                                            std::tuple{false, true, 2}, std::tuple{true, true, 2}}) {
    const ConversionSlots slots = conversionSlots(exact, close);
    ASSERT_EQ(slots.size(), 256u);
    // Slots 0 to 15 and 240 to 255 are 0 and slots 32 to 239 are 2 in every case; only 16 to 31
    // follow the choice.
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[15], 0);
    EXPECT_EQ(slots[16], remap);
    EXPECT_EQ(slots[31], remap);
    EXPECT_EQ(slots[32], 2);
    EXPECT_EQ(slots[239], 2);
    EXPECT_EQ(slots[240], 0);
    EXPECT_EQ(slots[255], 0);
  }
}

TEST_F(FrameComposerTest, BodyGapIsMeasuredInColumnFifteen) {
  // Only column 15 counts. The torso dot at (14, 30) and the legs dot at (16, 1) are off that
  // column and must not change the result.
  const std::string torso = layer("torso", {{15, 3, 50}, {15, 20, 50}, {14, 30, 50}});
  const std::string legs = layer("legs", {{15, 25, 60}, {15, 33, 60}, {16, 1, 60}});
  const std::string empty = layer("empty", {});
  // At 10 pixels wide it has no column 15, so it behaves like an empty layer.
  const std::string narrow = layer("narrow", {{5, 5, 50}}, 10, 40);
  struct Case {
    std::string a, b;
    std::int16_t gap;
  };
  // The expected gap is the first legs row minus the last torso row minus 1: 25 - 20 - 1 = 4. An
  // empty upper layer ends at row 0 (25 - 0 - 1 = 24) and an empty lower one starts at row 40 (40
  // - 20 - 1 = 19). Both empty give 39, and reversed layers go negative: 3 - 33 - 1 = -31.
  for (const Case& c : {Case{torso, legs, 4}, Case{empty, legs, 24}, Case{torso, empty, 19},
                        Case{narrow, narrow, 39}, Case{legs, torso, -31}}) {
    // Preset to 99 so that a call leaving gap untouched is caught.
    std::int16_t gap = 99;
    ASSERT_TRUE(MeasureBodyGap(c.a, c.b, gap).ok());
    EXPECT_EQ(gap, c.gap) << c.a << " over " << c.b;
  }
}

TEST_F(FrameComposerTest, LayersMustBeEightBitBitmaps) {
  FalquiImageClass rgb;
  // A 24-bit bitmap of the layer size, used as the wrong-format layer.
  rgb.Initialise(32, 40, 24);
  ASSERT_TRUE(rgb.SaveBMP(dir_.file("rgb.bmp")).ok());
  const std::string null = layer("null", {});
  FalquiImageClass frame;
  frame.Initialise(32, 40, 8);
  const Status overlaid = OverlayLayer(frame, dir_.file("rgb.bmp"), 0);
  EXPECT_FALSE(overlaid.ok());
  EXPECT_NE(overlaid.message().find("8-bit"), std::string::npos);
  // A bad layer in slot 0 and a missing file in slot 2 must each make ComposeFrame fail.
  EXPECT_FALSE(ComposeFrame(1, {dir_.file("rgb.bmp"), null, null, null, null}, 0, 0, dir_.file("o.bmp"), 0,
                            keepPalette())
                   .ok());
  EXPECT_FALSE(ComposeFrame(1, {null, null, dir_.file("missing.bmp"), null, null}, 0, 0, dir_.file("o.bmp"), 0,
                            keepPalette())
                   .ok());
  // Neither failure leaves an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("o.bmp")));
  std::int16_t gap = 0;
  // MeasureBodyGap checks the format of the second image as well.
  EXPECT_FALSE(MeasureBodyGap(null, dir_.file("rgb.bmp"), gap).ok());
}

}  // namespace
}  // namespace varnel
