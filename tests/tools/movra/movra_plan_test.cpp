// The compressor's command lines, as the front end's dialog builds them,
// turned into the values handed to media input, sound input and the encoder.
#include "tools/movra/movra_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/movra/block_change.h"

namespace movra::compressor {
namespace {

// Reads the arguments as a front-end command line and plans from it; if the plan is a refusal, the
// test is failed with its text and std::get then throws std::bad_variant_access, which ends the
// test.
Plan planOf(const std::vector<std::string>& arguments) {
  const auto line = zet::tool::readFrontEndCommandLine(arguments, {2, false});
  EXPECT_TRUE(std::holds_alternative<zet::tool::FrontEndCommandLine>(line));
  const auto plan = planCompression(std::get<zet::tool::FrontEndCommandLine>(line));
  if (const auto* error = std::get_if<std::string>(&plan)) ADD_FAILURE() << *error;
  return std::get<Plan>(plan);
}

// Gives the refusal text, or "(accepted)" so that searching it for an expected message fails when
// the line was accepted.
std::string refusalOf(const std::vector<std::string>& arguments) {
  const auto line = zet::tool::readFrontEndCommandLine(arguments, {2, false});
  const auto plan = planCompression(std::get<zet::tool::FrontEndCommandLine>(line));
  return std::holds_alternative<std::string>(plan) ? std::get<std::string>(plan) : "(accepted)";
}

TEST(MovraPlan, TheDialogsDefaultLineGivesTheDefaults) {
  // What the dialog writes for empty stored switches, in the run form.
  const Plan plan = planOf({"/home/ann/s10/clip.avi", "/home/ann/e5/clip.mvr", "/d400000", "/m3.0", "/l4", "/p8",
                            "/#4242"});
  EXPECT_EQ(plan.input, "/home/ann/s10/clip.avi");
  EXPECT_EQ(plan.output, "/home/ann/e5/clip.mvr");
  EXPECT_EQ(plan.owner, 4242);
  EXPECT_EQ(plan.rate.value, 400000u);
  EXPECT_FALSE(plan.rate.isPercent());
  EXPECT_DOUBLE_EQ(plan.peak.quotient(), 3.0);
  EXPECT_EQ(plan.window, 8u);
  EXPECT_EQ(plan.soundCode, 4u);
  EXPECT_EQ(plan.pictures, PictureOpen{});  // the /s10 of the name is no frame range
  EXPECT_EQ(plan.filters, Filters{});
  ASSERT_TRUE(plan.sound);
  EXPECT_EQ(*plan.sound, SoundOpen{});
  EXPECT_FALSE(plan.keyInterval);
  EXPECT_FALSE(plan.changePercent);
  EXPECT_EQ(plan.pictureCode, 0u);
  EXPECT_FALSE(plan.overwrite);
  EXPECT_FALSE(plan.hints);
}

TEST(MovraPlan, EverySwitchOfTheDialogReachesItsValue) {
  // A batch line with every control set; names with blanks arrive whole.
  const Plan plan = planOf({"my clip.avi", "my clip.mvr", "/d50", "/m400000", "/o", "/l104", "/p16", "/{20", "/}10",
                            "/[120", "/]1.5", "/:30", "/~1", "/;9", "/f15", "/a12.5", "/j40", "/k30", "/z1100",
                            "/i104", "/x8", "/y4", "/w320", "/h200", "/s5", "/e50", "/r22050", "/b8", "/c1",
                            "/@*/tmp/x y"});
  EXPECT_TRUE(plan.rate.isPercent());
  EXPECT_FALSE(plan.peak.isMultiple());
  EXPECT_TRUE(plan.overwrite);
  EXPECT_EQ(plan.soundCode, 104u);
  EXPECT_EQ(plan.window, 16u);
  // The values come from /~1, /:30, /{20, /[120, /]1.5 and /}10; /]1.5 is stored as its
  // reciprocal, 1/1.5.
  EXPECT_EQ(plan.filters, (Filters{1, 30, 20, 120, 1.0f / 1.5f, 10}));
  EXPECT_EQ(plan.keyInterval, 30u);
  EXPECT_EQ(plan.changePercent, 40u);
  EXPECT_EQ(plan.pictureCode, 1104u);  // scale mode 4, grey, alpha
  const PictureOpen& p = plan.pictures;
  EXPECT_EQ(p.forcedNumerator, 15);
  // /a12.5 is kept exactly as the fraction 25/2.
  EXPECT_EQ(p.adjustedNumerator, 25);
  EXPECT_EQ(p.adjustedDenominator, 2);
  EXPECT_EQ(p.scaleWidth, -1500);  // halved: the player's doubling restores the size
  EXPECT_EQ(p.scaleHeight, -1500);
  EXPECT_EQ(p.cropLeft, 8);
  EXPECT_EQ(p.cropHeight, 200);
  EXPECT_EQ(p.firstFrame, 5u);
  EXPECT_EQ(p.lastFrame, 50u);
  ASSERT_TRUE(plan.sound);
  EXPECT_EQ(*plan.sound, (SoundOpen{22050, 16, 1, -5, -50, 0, 8}));
  EXPECT_EQ(plan.hints, "*/tmp/x y");
}

TEST(MovraPlan, ScaleModesHalveWhatThePlayerDoubles) {
  struct Case {
    const char* i;
    std::int32_t width, height;
  };
  // The hundreds digit does not change the scaling: /i101 halves like /i1. Modes 1 and 2 halve the
  // height, 3 the width, and 5 both.
  for (const Case& c : {Case{"/i0", 0, 0}, {"/i1", 0, -1500}, {"/i2", 0, -1500}, {"/i3", -1500, 0},
                        {"/i5", -1500, -1500}, {"/i101", 0, -1500}}) {
    SCOPED_TRACE(c.i);
    const Plan plan = planOf({"a.avi", "b.mvr", c.i});
    EXPECT_EQ(plan.pictures.scaleWidth, c.width);
    EXPECT_EQ(plan.pictures.scaleHeight, c.height);
  }
  // A size the user gave stands.
  EXPECT_EQ(planOf({"a.avi", "b.mvr", "/i4", "/(320"}).pictures.scaleWidth, 320);
  // /l-1 leaves the plan with no sound input at all.
  EXPECT_FALSE(planOf({"a.avi", "b.mvr", "/l-1"}).sound);
}

TEST(MovraPlan, OutOfRangeValuesAndLeftoversAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* named;
  };
  // Each refusal must contain the text named in its case; the rest of the message is free.
  const Case cases[] = {
      {{"a", "b", "/d0"}, "data rate /d"},
      {{"a", "b", "/d-5"}, "data rate /d"},
      {{"a", "b", "/m0"}, "peak /m"},
      {{"a", "b", "/p1"}, "window /p 1"},
      {{"a", "b", "/p65"}, "window /p 65"},
      {{"a", "b", "/l200"}, "sound coding /l 200"},
      {{"a", "b", "/l-2"}, "sound coding /l -2"},
      {{"a", "b", "/k0"}, "interval /k 0"},
      {{"a", "b", "/j101"}, "/j 101"},
      {{"a", "b", "/i6"}, "/i 6"},
      {{"a", "b", "/i200"}, "/i 200"},
      {{"a", "b", "/f0"}, "frame rate /f"},
      {{"a", "b", "/a0"}, "frame rate /a"},
      {{"a", "b", "/r50"}, "sound rate /r 50"},
      {{"a", "b", "/b12"}, "/b"},
      {{"a", "b", "/c3"}, "/c"},
      {{"a", "b", "/:101"}, "smoothing /: 101"},
      {{"a", "b", "/s20", "/e10"}, "frame range"},
      {{"a", "b", "/v", "/q4"}, "unknown switches: /v /q4"},
      {{"a", "b", "/d"}, "unknown switches: /d"},
      {{"a", "b", "stray"}, "unknown switches: stray"},
      {{"a", "b", "/!"}, "/!"},
      {{"a", "b", "--fast"}, "--fast"},
      {{"a", "b", "--tuning=fast"}, "bad value: --tuning=fast"},
      {{"a", "b", "--effort=256"}, "bad value: --effort=256"},
      {{"a", "b", "--effort=x"}, "bad value: --effort=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // The second refusalOf call is streamed only when the expectation fails, to show the whole
    // message.
    EXPECT_NE(refusalOf(c.arguments).find(c.named), std::string::npos) << refusalOf(c.arguments);
  }
}

// The encoder decides tuned at its default effort unless the line says
// otherwise.
TEST(MovraPlan, TuningDefaultsToTunedAndTakesItsLongOptions) {
  struct Case {
    std::vector<std::string> arguments;
    bool tuned;
    std::uint32_t effort;
  };
  // The /d switch mixed into the third case must not disturb the long options' values.
  const Case cases[] = {
      {{"a", "b"}, true, 0},
      {{"a", "b", "--tuning=text"}, false, 0},
      {{"a", "b", "--effort=3", "/d9000"}, true, 3},
      {{"a", "b", "--tuning=tuned", "--effort=1"}, true, 1},
  };
  for (const Case& c : cases) {
    const Plan plan = planOf(c.arguments);
    EXPECT_EQ(plan.tuning.tuned, c.tuned) << c.arguments.back();
    EXPECT_EQ(plan.tuning.effort, c.effort) << c.arguments.back();
  }
}

TEST(MovraPlan, HintEntriesTakeTheirFieldsInTheLabelsOrder) {
  const Plan plan = planOf({"a.avi", "b.mvr", "/d100000", "/{5", "/]2"});
  // Entries are split by ';' and line breaks; blanks, "\r" and empty lines are tolerated. The
  // first entry's filter fields 40,20,16,90,0.5,1 land in Filters as {1,20,40,90,2.0,16}: the
  // sixth field is the contrast (/{) and 0.5 becomes its reciprocal 2.
  const auto read = readHints("1,10,50000,2.5,1,40,20,16,90,0.5,1;\r\n 20 , , , , , , , , , , \n\n30,40", plan);
  ASSERT_TRUE(std::holds_alternative<std::vector<Hint>>(read)) << std::get<std::string>(read);
  const std::vector<Hint>& hints = std::get<std::vector<Hint>>(read);
  ASSERT_EQ(hints.size(), 3u);
  EXPECT_EQ(hints[0].start, 1u);
  EXPECT_EQ(hints[0].end, 10u);
  EXPECT_EQ(hints[0].rate->value, 50000u);
  EXPECT_DOUBLE_EQ(hints[0].peak->quotient(), 2.5);
  EXPECT_TRUE(hints[0].key);
  EXPECT_EQ(hints[0].filters, (Filters{1, 20, 40, 90, 2.0f, 16}));
  // Empty fields keep the switches' values; a missing end is the start.
  EXPECT_EQ(hints[1].start, 20u);
  EXPECT_EQ(hints[1].end, 20u);
  EXPECT_FALSE(hints[1].rate);
  EXPECT_FALSE(hints[1].peak);
  EXPECT_FALSE(hints[1].key);
  EXPECT_EQ(hints[1].filters, plan.filters);
  EXPECT_EQ(hints[1].filters.contrast, 5);
  // "30,40" gives start 30 and end 40, with every other field left to the switches.
  EXPECT_EQ(hints[2].end, 40u);

  // "0,5" has a zero start, "10,5" an end before its start, "1,2,0" a zero rate, "1,2,,,,,,,,,,12"
  // twelve fields, and "1,2;5,4" a bad second entry; each is refused as malformed.
  for (const char* bad : {"x", "0,5", "10,5", "1,2,0", "1,2,3,-1", "1,2,,,y", "1,2,,,,,,,,,,12", "1,2,,,,abc",
                          "1,2;5,4"}) {
    SCOPED_TRACE(bad);
    const auto refused = readHints(bad, plan);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("malformed"), std::string::npos);
  }
}

TEST(MovraPlan, FrameBytesFromTheRateAndPeak) {
  // 300000 bytes per second at 30 frames gives 10000 per frame.
  EXPECT_EQ(targetFrameBytes(DataRate{300000}, 30, 0), 10000u);
  // DataRate 50 is a percentage: 50% of 1000000 is 500000, divided over 25 frames gives 20000;
  // with no input rate the result is 1.
  EXPECT_EQ(targetFrameBytes(DataRate{50}, 25, 1000000), 20000u);  // half of the input's own rate
  EXPECT_EQ(targetFrameBytes(DataRate{50}, 25, 0), 1u);
  // A multiple of the target: 3 x 10000 = 30000.
  EXPECT_EQ(maximumFrameBytes(Peak{3, 1}, 10000, 30), 30000u);
  // A byte rate: 600000 / 30 = 20000.
  EXPECT_EQ(maximumFrameBytes(Peak{600000, 1}, 10000, 30), 20000u);
  // 100000 / 30 is about 3333, below the target 10000, so the target is used.
  EXPECT_EQ(maximumFrameBytes(Peak{100000, 1}, 10000, 30), 10000u);  // never under the target
}

TEST(MovraPlan, ChangedBlocksCountAboveAMeanDifferenceOfEight) {
  constexpr std::uint32_t kWidth = 16, kHeight = 16;  // four 8x8 blocks
  std::vector<std::uint8_t> picture(kWidth * kHeight * 4, 100);
  BlockChange change;
  // Stride is kWidth * 4 bytes because each pixel has four bytes; the first call has no earlier
  // picture, so every block counts as changed.
  EXPECT_EQ(change.changedPercent(picture.data(), kWidth, kHeight, kWidth * 4), 100u);  // the first picture
  EXPECT_EQ(change.changedPercent(picture.data(), kWidth, kHeight, kWidth * 4), 0u);
  // One block brighter by 8 does not count; by 9 it does.
  auto brighten = [&](std::uint32_t blockX, std::uint32_t blockY, std::uint8_t to) {
    for (std::uint32_t y = 8 * blockY; y < 8 * blockY + 8; ++y) {
      for (std::uint32_t x = 8 * blockX; x < 8 * blockX + 8; ++x) {
        // Only the first three bytes of each pixel change; the fourth keeps 100.
        for (int c = 0; c < 3; ++c) picture[(y * kWidth + x) * 4 + c] = to;
      }
    }
  };
  brighten(1, 0, 108);
  EXPECT_EQ(change.changedPercent(picture.data(), kWidth, kHeight, kWidth * 4), 0u);
  // Block (1,1) now differs by 17 and counts. Block (1,0) still matches its 108 from the previous
  // call, so 1 of 4 blocks gives 25%, and the comparison is against the previous picture.
  brighten(1, 1, 117);
  EXPECT_EQ(change.changedPercent(picture.data(), kWidth, kHeight, kWidth * 4), 25u);
}

}  // namespace
}  // namespace movra::compressor
