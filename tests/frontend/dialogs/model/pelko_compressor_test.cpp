// The Pelko compressor dialog: stored strings decoded into its controls and
// written back, "&Defaults", the palette name and its refusal.
#include "frontend/dialogs/model/pelko_compressor.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/frontend/dialogs/model/opened_compressor.h"

namespace frontend::dialogs {
namespace {

using Controls = PelkoCompressorControls;
using Opened = testing::OpenedCompressor<PelkoCompressorModel, kPelkoCompressorProgram>;

// Each case decodes a stored string, checks the model and compares encode(), which always writes
// /n, /m, /l and /v. /n0 means lossless and disables both rate boxes. Without /l104 the level is
// written as 0. /p3 matches no doubling item and is dropped, while /p2 is the doubled one.
TEST(PelkoCompressor, DecodesStoredSwitchesAndWritesThemBack) {
  struct Case {
    const char* stored;
    std::function<void(const PelkoCompressorModel&)> check;
    const char* written;
  };
  const Case cases[] = {
      {"/l104",
       [](const PelkoCompressorModel& m) {
         EXPECT_TRUE(m.controls.audio);
         EXPECT_TRUE(m.controls.movraAudio);
         EXPECT_EQ(m.controls.level, "4");
         EXPECT_EQ(m.controls.bytes, "250000");
       },
       " /n250000 /m3.0 /l104 /v8"},
      {" /n0",
       [](const PelkoCompressorModel& m) {
         EXPECT_EQ(m.controls.dataRate, Controls::DataRate::Losslessly);
         EXPECT_FALSE(m.bytesEnabled());
         EXPECT_FALSE(m.percentageEnabled());
       },
       " /n0 /m3.0 /l0 /v8"},
      {" /n60 /l-1",
       [](const PelkoCompressorModel& m) {
         EXPECT_TRUE(m.percentageEnabled());
         EXPECT_FALSE(m.audioControlsEnabled());
       },
       " /n60 /m3.0 /l-1 /v8"},
      {" /p3", [](const PelkoCompressorModel& m) { EXPECT_EQ(m.controls.doubling.chosen(), ExclusiveGroup::kNone); },
       " /n250000 /m3.0 /l0 /v8"},
      {" /p2", [](const PelkoCompressorModel& m) { EXPECT_TRUE(m.controls.doubling.isOn(Controls::kDoubled)); },
       " /n250000 /m3.0 /l0 /v8 /p2"},
      {" /&\"/home/ann/s10/my pal.pal\" /d2 /t1 /z203",
       [](const PelkoCompressorModel& m) {
         // The quoted palette name keeps its spaces and slashes and comes back quoted. /d2, /t1
         // and /z203 select the system colours, halftoning, eight-bit input and scaling type
         // checked here.
         EXPECT_TRUE(m.controls.paletteFromFile);
         EXPECT_TRUE(m.paletteFileEnabled());
         EXPECT_EQ(m.controls.paletteFile, "/home/ann/s10/my pal.pal");
         EXPECT_STREQ(kSystemColourChoices[m.controls.systemColours], "Never");
         EXPECT_STREQ(kHalftoningChoices[m.controls.halftoning], "Always");
         EXPECT_STREQ(kEightBitInputChoices[m.controls.eightBitInput], "New on changes");
         EXPECT_EQ(m.controls.scalingType, 2);
         EXPECT_EQ(m.controls.start, "");  // the "/s10" of the name is no frame range
       },
       " /n250000 /m3.0 /l0 /v8 /&\"/home/ann/s10/my pal.pal\" /d2 /t1 /z203"},
      {" /z101 /d7",
       [](const PelkoCompressorModel& m) {
         // /z101 is written back as /z100. /d7 selects no system colour choice, which stays 0, so
         // no /d is written.
         EXPECT_STREQ(kEightBitInputChoices[m.controls.eightBitInput], "Use existing palette");
         EXPECT_EQ(m.controls.systemColours, 0);
       },
       " /n250000 /m3.0 /l0 /v8 /z100"},
      // Every switch, read in any order and written in the dialog's.
      {" /u30 /$2 /i10 /q236 /b16 /c1 /r11025 /e9 /s1 /;1 /~1 /:5 /]0.9 /[80 /}3 /{20 /)100 /(200 /h90 /w80 /y2 "
       "/x1 /p1 /k10 /j40 /a12 /f24 /v4 /l3 /o /m1 /n80000",
       [](const PelkoCompressorModel& m) { EXPECT_TRUE(m.controls.doubling.isOn(Controls::kInterlaced)); },
       " /n80000 /m1.0 /o /l3 /v4 /f24 /a12 /j40 /k10 /p1 /x1 /y2 /w80 /h90 /(200 /)100 /{20 /}3 /[80 /]0.9 /:5 "
       "/~1 /;1 /s1 /e9 /r11025 /b16 /c1 /q236 /i10 /$2 /u30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A new Opened for each case gives it its own stored string and fixture.
    Opened opened(c.stored);
    c.check(opened.model);
    EXPECT_EQ(opened.model.encode(), c.written);
  }
}

// defaults() stores "/l104" rather than an empty string, clears the hint and both exclusive pairs,
// and the controls then encode to that level.
TEST(PelkoCompressor, DefaultsGiveTheStoredL104AndClearThePairs) {
  Opened opened(" /n40 /p1 /b8 /c2 /l-1");
  opened.model.job.hint = "0,5";
  opened.model.defaults();
  EXPECT_EQ(opened.stored, "/l104");
  EXPECT_EQ(opened.model.job.hint, "");
  EXPECT_EQ(opened.model.controls.doubling.chosen(), ExclusiveGroup::kNone);
  EXPECT_EQ(opened.model.controls.soundFormat.chosen(), ExclusiveGroup::kNone);
  EXPECT_EQ(opened.model.encode(), " /n250000 /m3.0 /l104 /v8");
}

// A blank level writes the default 4 and the ring-frame box writes no switch. Two clicks on the
// interlaced radio turn it on and off, so no /p appears.
TEST(PelkoCompressor, EmptyLevelWritesFourAndRingFrameWritesNothing) {
  Opened opened("");
  opened.model.controls.level = " ";
  opened.model.controls.ringFrame = true;
  opened.model.controls.doubling.click(Controls::kInterlaced);
  opened.model.controls.doubling.click(Controls::kInterlaced);
  EXPECT_EQ(opened.model.encode(), " /n250000 /m3.0 /l4 /v8");
}

// A palette name holding a double quote makes run show nameRefusal and return StayOpen without
// starting anything. The later cancel stores switches without any /& palette switch.
TEST(PelkoCompressor, PaletteNameWithQuoteIsRefusedAndTheDialogStaysOpen) {
  Opened opened("");
  opened.model.controls.paletteFromFile = true;
  opened.model.controls.paletteFile = "a\"b.pal";
  EXPECT_EQ(opened.model.run(opened.fixture.services), PelkoCompressorModel::Outcome::StayOpen);
  EXPECT_EQ(opened.fixture.boxes.texts(), std::vector<std::string>{nameRefusal("a\"b.pal")});
  EXPECT_TRUE(opened.fixture.starter.starts.empty());
  opened.model.cancel();
  EXPECT_EQ(opened.stored, " /n250000 /m3.0 /l0 /v8");
}

// The palette chooser is opened with filter 2 and the palette title, and the name it returns goes
// unchanged into paletteFile.
TEST(PelkoCompressor, PaletteBrowseOpensFilterTwo) {
  Opened opened("");
  opened.fixture.choosers.answer = "house.pal";
  opened.model.browsePalette(opened.fixture.choosers, "/films");
  ASSERT_EQ(opened.fixture.choosers.calls.size(), 1u);
  EXPECT_EQ(opened.fixture.choosers.calls[0].kindOrFilter, 2);
  EXPECT_EQ(opened.fixture.choosers.calls[0].title, "Choose the input palette filename...");
  EXPECT_EQ(opened.model.controls.paletteFile, "house.pal");
}

}  // namespace
}  // namespace frontend::dialogs
