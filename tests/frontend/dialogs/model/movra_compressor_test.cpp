// The Movra compressor dialog: stored strings decoded into its controls and
// written back, the groups that may be empty, enabling and "&Defaults".
#include "frontend/dialogs/model/movra_compressor.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/frontend/dialogs/model/opened_compressor.h"

namespace frontend::dialogs {
namespace {

using Controls = MovraCompressorControls;
using Opened = testing::OpenedCompressor<MovraCompressorModel, kMovraCompressorProgram>;

// Each case opens the model over a stored string, checks the decoded controls, then compares
// encode(). Missing switches are written with their defaults. /d75 reads as a percentage and
// /m45000 as a specific rate, and a whole multiple gains ".0". /c2 alone picks item 1 and adds
// /b8, while /b24 /c2 matches no item and writes nothing.
TEST(MovraCompressor, DecodesStoredSwitchesAndWritesThemBack) {
  struct Case {
    const char* stored;
    std::function<void(const Controls&)> check;
    const char* written;
  };
  const Case cases[] = {
      {"",
       [](const Controls& c) {
         EXPECT_FALSE(c.perCent);
         EXPECT_EQ(c.dataRate, "400000");
         EXPECT_FALSE(c.peak.specific);
         EXPECT_EQ(c.peak.multiple, "3.0");
         EXPECT_TRUE(c.audio);
         EXPECT_EQ(c.level, "4");
         EXPECT_EQ(c.preview, "8");
       },
       " /d400000 /m3.0 /l4 /p8"},
      {" /d75",
       [](const Controls& c) {
         EXPECT_TRUE(c.perCent);
         EXPECT_EQ(c.percentage, "75");
       },
       " /d75 /m3.0 /l4 /p8"},
      {" /m45000",
       [](const Controls& c) {
         EXPECT_TRUE(c.peak.specific);
         EXPECT_EQ(c.peak.specificRate, "45000");
       },
       " /d400000 /m45000 /l4 /p8"},
      {" /m10", [](const Controls& c) { EXPECT_EQ(c.peak.multiple, "10.0"); }, " /d400000 /m10.0 /l4 /p8"},
      {" /l-1", [](const Controls& c) { EXPECT_FALSE(c.audio); }, " /d400000 /m3.0 /l-1 /p8"},
      {" /c2", [](const Controls& c) { EXPECT_EQ(c.soundFormat.chosen(), 1); }, " /d400000 /m3.0 /l4 /p8 /b8 /c2"},
      {" /b16 /c2", [](const Controls& c) { EXPECT_EQ(c.soundFormat.chosen(), 3); },
       " /d400000 /m3.0 /l4 /p8 /b16 /c2"},
      {" /b24 /c2", [](const Controls& c) { EXPECT_EQ(c.soundFormat.chosen(), ExclusiveGroup::kNone); },
       " /d400000 /m3.0 /l4 /p8"},
      {" /z1100 /i105",
       [](const Controls& c) {
         // /z1100 carries alpha and scaling type 1, and /i105 the compression and grayscale. In
         // the next case /i7 is dropped and /z250 comes back as /z200 with alpha off.
         EXPECT_TRUE(c.alpha);
         EXPECT_EQ(c.scalingType, 1);
         EXPECT_STREQ(kScalingCompressions[c.scalingCompression], "2x width & height interlaced");
         EXPECT_TRUE(c.grayscale);
       },
       " /d400000 /m3.0 /l4 /p8 /z1100 /i105"},
      {" /i7 /z250",
       [](const Controls& c) {
         EXPECT_STREQ(kScalingCompressions[c.scalingCompression], "No scaling");
         EXPECT_FALSE(c.grayscale);
         EXPECT_EQ(c.scalingType, 2);
         EXPECT_FALSE(c.alpha);
       },
       " /d400000 /m3.0 /l4 /p8 /z200"},
      {" /;10",
       [](const Controls& c) {
         // A single /;10 turns on both the odd lines and the blended box.
         EXPECT_TRUE(c.deinterlace.lines.isOn(Deinterlace::kOdd));
         EXPECT_TRUE(c.deinterlace.blended);
       },
       " /d400000 /m3.0 /l4 /p8 /;10"},
      // Every switch, read in any order and written in the dialog's.
      {" /r22050 /e90 /s10 /)240 /(320 /h200 /w300 /y4 /x2 /k30 /j50 /a15 /f25 /~1 /:20 /]1.2 /[90 /}5 /{40 "
       "/p16 /l2 /o /m2 /d300000",
       [](const Controls& c) {
         EXPECT_TRUE(c.overwrite);
         EXPECT_TRUE(c.denoise);
         EXPECT_EQ(c.filters.gamma, "1.2");
         EXPECT_EQ(c.geometry.scaledWidth, "320");
       },
       " /d300000 /m2.0 /o /l2 /p16 /{40 /}5 /[90 /]1.2 /:20 /~1 /f25 /a15 /j50 /k30 /x2 /y4 /w300 /h200 /(320 "
       "/)240 /s10 /e90 /r22050"},
  };
  for (const Case& c : cases) {
    // Tags every failure in the loop with the stored string that caused it.
    SCOPED_TRACE(c.stored);
    Opened opened(c.stored);
    c.check(opened.model.controls);
    EXPECT_EQ(opened.model.encode(), c.written);
  }
}

// With blended kept on, the written value follows the lines pair: odd gives 10, none gives 8 and
// even gives 9. Clicking the odd radio while it is on clears the pair.
TEST(MovraCompressor, ClickingTheChosenLinesEmptiesThePairButKeepsBlended) {
  Opened opened(" /;10");
  opened.model.controls.deinterlace.lines.click(Deinterlace::kOdd);
  EXPECT_EQ(opened.model.encode(), " /d400000 /m3.0 /l4 /p8 /;8");
  opened.model.controls.deinterlace.lines.click(Deinterlace::kEven);
  EXPECT_EQ(opened.model.encode(), " /d400000 /m3.0 /l4 /p8 /;9");
}

// /l-1 turns audio off and disables its controls. /d50 selects the percentage box over the data
// rate, and /m20 selects the specific peak rate over the multiple.
TEST(MovraCompressor, AudioAndRateRadiosEnableTheirBoxes) {
  Opened opened(" /l-1 /d50 /m20");
  const MovraCompressorModel& model = opened.model;
  EXPECT_FALSE(model.audioControlsEnabled());
  EXPECT_TRUE(model.percentageEnabled());
  EXPECT_FALSE(model.dataRateEnabled());
  EXPECT_TRUE(model.specificRateEnabled());
  EXPECT_FALSE(model.multipleEnabled());
  opened.model.controls.audio = true;
  opened.model.controls.level.clear();
  EXPECT_TRUE(model.audioControlsEnabled());
  EXPECT_EQ(opened.model.encode(), " /d50 /m20 /p8");  // an empty level writes no " /l"
}

// defaults() empties the stored string and the job's hint and turns percentage and sound format
// off, so only the four default switches remain.
TEST(MovraCompressor, DefaultsEmptyTheStoredStringAndTheHint) {
  Opened opened(" /d75 /b16 /c1 /o");
  opened.model.job.hint = "0,10,15";
  opened.model.defaults();
  EXPECT_EQ(opened.stored, "");
  EXPECT_EQ(opened.model.job.hint, "");
  EXPECT_FALSE(opened.model.controls.perCent);
  EXPECT_EQ(opened.model.controls.soundFormat.chosen(), ExclusiveGroup::kNone);
  EXPECT_EQ(opened.model.encode(), " /d400000 /m3.0 /l4 /p8");
}

// Cancelling still writes the switches, with /o placed after /m, but the starter records no start.
TEST(MovraCompressor, CancelStoresTheSwitchesAndRunsNothing) {
  Opened opened("");
  opened.model.controls.overwrite = true;
  opened.model.cancel();
  EXPECT_EQ(opened.stored, " /d400000 /m3.0 /o /l4 /p8");
  EXPECT_TRUE(opened.fixture.starter.starts.empty());
}

}  // namespace
}  // namespace frontend::dialogs
