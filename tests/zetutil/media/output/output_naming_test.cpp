// The parts of media output that decide before anything is written: the
// kind an output name selects, the numbered still names, the sound budget
// and the AVI codec choice.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "zetutil/media/output/avi_codec_choice.h"
#include "zetutil/media/output/avi_codec_choice_model.h"
#include "zetutil/media/output/output_kind.h"
#include "zetutil/media/output/sound_budget.h"
#include "zetutil/media/output/still_names.h"

namespace zet::output {
namespace {

// The extension is matched without regard to case. A name without one means flic, and a dot in a
// folder name is no extension. Flic, PCX and GIF take only palette frames, ".jpeg" and ".tiff" are
// unknown, and nullopt means refused.
TEST(OutputKind, FollowsTheExtensionInUpperCaseAndTheFrameDepth) {
  struct Case {
    const char* name;
    bool trueColour;
    std::optional<OutputKind> kind;
  };
  const Case cases[] = {
      {"anim", false, kKindFlic},        {"anim.flc", false, kKindFlic},   {"anim.FLC", true, std::nullopt},
      {"anim", true, std::nullopt},      {"dir.d/anim", false, kKindFlic}, {"x.avi", true, kKindAvi},
      {"x.Avi", false, kKindAvi},        {"x.bmp", true, kKindBmp},        {"x.jpg", false, kKindJpeg},
      {"x.jpeg", true, std::nullopt},    {"x.png", true, kKindPng},        {"x.tga", false, kKindTga},
      {"x.tif", true, kKindTiff},        {"x.tiff", true, std::nullopt},   {"x.pcx", false, kKindPcx},
      {"x.pcx", true, std::nullopt},     {"x.gif", false, kKindGif},       {"x.gif", true, std::nullopt},
      {"x.txt", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(outputKindFor(c.name, c.trueColour), c.kind) << c.name << " " << c.trueColour;
}

// The digit count is that of the frame count, not of the last number: 100 frames give %03i, 10
// give %02i, 9 give %01i. One frame keeps the name unnumbered. The number goes before the last dot
// of the file name.
TEST(StillNames, NumberWithTheDigitsTheFrameCountNeeds) {
  struct Case {
    const char* name;
    std::uint32_t frames;
    const char* pattern;
    std::uint32_t number;
    const char* file;
  };
  const Case cases[] = {
      {"C:\\out\\shot.BMP", 100, "C:\\out\\shot%03i.BMP", 99, "C:\\out\\shot099.BMP"},
      {"C:\\out\\shot.BMP", 1, "C:\\out\\shot.BMP", 0, "C:\\out\\shot.BMP"},
      {"a.b.png", 12, "a.b%02i.png", 11, "a.b11.png"},
      {"dir/x.tga", 9, "dir/x%01i.tga", 0, "dir/x0.tga"},
      {"x.tga", 10, "x%02i.tga", 3, "x03.tga"},
      {"x.tga", 10000, "x%05i.tga", 42, "x00042.tga"},
      // More frames than the count said: the number grows past its digits.
      {"x.tga", 5, "x%01i.tga", 12, "x12.tga"},
      // A '%' of the name is text, not a directive.
      {"100%.d/50%s.png", 3, "100%%.d/50%%s%01i.png", 2, "100%.d/50%s2.png"},
  };
  for (const Case& c : cases) {
    const std::optional<StillNames> names = StillNames::forOutput(c.name, c.frames);
    ASSERT_TRUE(names) << c.name;
    EXPECT_EQ(names->pattern(), c.pattern) << c.name;
    EXPECT_EQ(names->fileName(c.number), c.file) << c.name;
  }
}

TEST(StillNames, RefusesNamesThatDoNotFitTheRecord) {
  // 119 + ".png" = 123 characters; "%03i" brings the pattern to 127. One more character makes 128
  // and is refused.
  const std::string fits = std::string(119, 'n') + ".png";  // 123 + "%03i" in the pattern = 127
  EXPECT_TRUE(StillNames::forOutput(fits, 100));
  EXPECT_FALSE(StillNames::forOutput(std::string(120, 'n') + ".png", 100));
  // Each '%' takes two bytes in the pattern.
  EXPECT_FALSE(StillNames::forOutput(std::string(70, '%') + ".png", 1));
}

TEST(SoundBudget, LeadsByThreeQuartersOfASecondThenKeepsPace) {
  // 30 frames at 15/1 with 22050 Hz 16-bit stereo: 88200 bytes a second.
  SoundBudget budget(30, 15, 1, 88200, 4, 16540 * 4);
  EXPECT_EQ(budget.total(), 176400u);
  EXPECT_EQ(budget.amountDue(), 66160u);
  budget.submitted(66160);
  EXPECT_EQ(budget.amountDue(), 5880u);
  // Submitting less leaves the rest owed; the whole never exceeds the budget.
  budget.submitted(1000);
  // The 4880 left unpaid is added to the next frame's 5880.
  EXPECT_EQ(budget.amountDue(), 5880u * 2 - 1000);
  std::uint64_t total = 67160;
  // 38 more frames are more than the budget needs, so later amounts are 0 and the sum stops
  // exactly at the total.
  for (int frame = 2; frame < 40; ++frame) {
    const std::uint64_t amount = budget.amountDue();
    total += amount;
    budget.submitted(amount);
  }
  EXPECT_EQ(total, 176400u);
  EXPECT_EQ(budget.amountDue(), 0u);
}

TEST(SoundBudget, RoundsTheTotalToWholeBlocksAndSurvivesHugeRates) {
  // 176400 / 3 = 58800, 11025 / 7 = 1575 and 7 × 44100 / 3 = 102900.
  EXPECT_EQ(SoundBudget(1, 3, 1, 44100 * 4, 4, 0).total(), 58800u);
  EXPECT_EQ(SoundBudget(1, 7, 1, 11025, 1, 0).total(), 1575u);
  EXPECT_EQ(SoundBudget(7, 3, 1, 22050 * 2, 2, 0).total(), 102900u);
  // frames × rate_den × bytes per second passes 64 bits on the way.
  const SoundBudget huge(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 192000, 4, 0);
  EXPECT_EQ(huge.total(), 0xFFFFFFFFull * 192000);
}

TEST(AviCodecChoiceModel, StartsAtTheDefaultAndAnswersOnlyWhenAccepted) {
  // There are three options, and the selection starts at the one given.
  AviCodecChoiceModel model(avi::AviCodec::MotionJpeg);
  ASSERT_EQ(model.options().size(), 3u);
  EXPECT_EQ(model.options()[model.selected()].codec, avi::AviCodec::MotionJpeg);
  EXPECT_FALSE(model.answer());
  model.select(1);
  // An index past the options is ignored and the selection stays at 1.
  model.select(7);
  EXPECT_EQ(model.selected(), 1u);
  model.accept();
  EXPECT_EQ(model.answer(), avi::AviCodec::Rle8);
  // Cancel clears an accepted answer.
  model.cancel();
  EXPECT_FALSE(model.answer());
}

TEST(AviCodecChoice, TakesTheEnvironmentThenWinIniThenUncompressed) {
  zet::testing::TempDir folder;
  platform::testing::ScopedEnvironment environment;
  environment.set("ZET_NO_GUI", "1");
  environment.set("ZET_WIN_INI", folder.file("win.ini"));
  environment.set("ZET_AVI_CODEC", std::nullopt);
  // Nothing is configured yet, since win.ini does not exist: uncompressed.
  EXPECT_EQ(configuredAviCodec(), avi::AviCodec::Uncompressed);
  std::ofstream(folder.file("win.ini")) << "[Zet Video Tools]\nAVICodec=mrle\n";
  EXPECT_EQ(configuredAviCodec(), avi::AviCodec::Rle8);
  environment.set("ZET_AVI_CODEC", "MJPG");
  EXPECT_EQ(configuredAviCodec(), avi::AviCodec::MotionJpeg);
  // With ZET_NO_GUI, chooseAviCodec returns the configured codec without asking.
  EXPECT_EQ(chooseAviCodec(nullptr), avi::AviCodec::MotionJpeg) << "no windows: no dialog";
  environment.set("ZET_AVI_CODEC", "dib");
  // "dib" in lower case still means uncompressed.
  EXPECT_EQ(configuredAviCodec(), avi::AviCodec::Uncompressed);
  environment.set("ZET_AVI_CODEC", "xvid");
  // An unrecognised environment value falls through to win.ini's mrle.
  EXPECT_EQ(configuredAviCodec(), avi::AviCodec::Rle8) << "an unknown value is passed over";
}

}  // namespace
}  // namespace zet::output
