// The mixer's command lines, as the front end's dialog builds them, turned
// into the values handed to sound input and MovraMix.
#include "tools/movramix/mix_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace movra::mixer {
namespace {

std::variant<Plan, std::string> planned(const std::vector<std::string>& arguments) {
  const auto line = zet::tool::readFrontEndCommandLine(arguments, {3, false});
  if (const auto* error = std::get_if<std::string>(&line)) return *error;
  return planMix(std::get<zet::tool::FrontEndCommandLine>(line));
}

Plan planOf(const std::vector<std::string>& arguments) {
  const auto plan = planned(arguments);
  if (const auto* error = std::get_if<std::string>(&plan)) {
    ADD_FAILURE() << *error;
    return {};
  }
  return std::get<Plan>(plan);
}

std::string refusalOf(const std::vector<std::string>& arguments) {
  const auto plan = planned(arguments);
  return std::holds_alternative<std::string>(plan) ? std::get<std::string>(plan) : "(accepted)";
}

TEST(MixPlan, TheDialogsDefaultLineGivesTheDefaults) {
  // The run form with empty stored switches; the paths hold "/s10" and "/e5",
  // which are names, never switches.
  const Plan plan = planOf({"/home/ann/s10/my clip.mvr", "/home/ann/e5/tone.wav", "/home/ann/e5/out.mvr", "/#4242"});
  EXPECT_EQ(plan.video, "/home/ann/s10/my clip.mvr");
  EXPECT_EQ(plan.sound, "/home/ann/e5/tone.wav");
  EXPECT_EQ(plan.output, "/home/ann/e5/out.mvr");
  EXPECT_EQ(plan.owner, 4242);
  EXPECT_FALSE(plan.overwrite);
  EXPECT_FALSE(plan.loop);
  EXPECT_EQ(plan.soundOpen, SoundOpen{});
  EXPECT_EQ(plan.mix, MixCall{});
  EXPECT_EQ(plan.mix.soundCode, 4u);
}

TEST(MixPlan, EverySwitchOfTheDialogReachesItsValue) {
  // The batch form: the switches as the dialog writes them, in its order.
  const Plan plan = planOf({"clip.mvr", "raw.pcm", "out.mvr", "/o", "/p", "/l104", "/t3", "/f15", "/n-500", "/r22050",
                            "/b8", "/c1", "/d8000", "/s100", "/e900", "/i1", "/k44", "/y3"});
  EXPECT_TRUE(plan.overwrite);
  EXPECT_TRUE(plan.loop);
  EXPECT_EQ(plan.mix, (MixCall{0, 15, 1, -500, 3, 104, 8}));
  // Raw type 3 (16-bit mono) at 8000 Hz: (3 - 1) + 8 x 8000.
  EXPECT_EQ(plan.soundOpen, (SoundOpen{22050, 1, 100, 900, 1, 2 + 8 * 8000, 44}));
}

TEST(MixPlan, NamesOffsetsFrameRatesAndDelays) {
  struct Case {
    std::vector<std::string> arguments;
    std::string video;
    bool sound;
    std::uint32_t offset, dividend, divider;
    std::int32_t delay;
  };
  const Case cases[] = {
      // A movie inside a self-playing program, and a '|' that is part of a name.
      {{"/tmp/show.exe|40960", "a.wav", "o.mvr"}, "/tmp/show.exe", true, 40960, 0, 0, 0},
      {{"/tmp/a|b.mvr", "a.wav", "o.mvr"}, "/tmp/a|b.mvr", true, 0, 0, 0, 0},
      {{"/tmp/a.mvr|", "a.wav", "o.mvr"}, "/tmp/a.mvr|", true, 0, 0, 0, 0},
      // "-": remove the track.
      {{"a.mvr", "-", "a.mvr"}, "a.mvr", false, 0, 0, 0, 0},
      // A fractional rate, and a negative value, a frame period in ms.
      {{"a.mvr", "b.wav", "o.mvr", "/f29.97"}, "a.mvr", true, 0, 2997, 100, 0},
      {{"a.mvr", "b.wav", "o.mvr", "/f-40"}, "a.mvr", true, 0, 25, 1, 0},
      // /n passes as it stands: 1 is frame 0, no delay.
      {{"a.mvr", "b.wav", "o.mvr", "/n1"}, "a.mvr", true, 0, 0, 0, 1},
      {{"a.mvr", "b.wav", "o.mvr", "/n31"}, "a.mvr", true, 0, 0, 0, 31},
  };
  for (const Case& c : cases) {
    const Plan plan = planOf(c.arguments);
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + (c.arguments.size() > 3 ? " " + c.arguments[3] : ""));
    EXPECT_EQ(plan.video, c.video);
    EXPECT_EQ(plan.sound.has_value(), c.sound);
    EXPECT_EQ(plan.mix.offset, c.offset);
    EXPECT_EQ(plan.mix.rateDividend, c.dividend);
    EXPECT_EQ(plan.mix.rateDivider, c.divider);
    EXPECT_EQ(plan.mix.delay, c.delay);
  }
}

TEST(MixPlan, TheOverrideRateAndSkipWithoutARawTypeAreIgnored) {
  // The dialog writes the override box's rate whether or not a raw type is on.
  const Plan plan = planOf({"a.mvr", "b.wav", "o.mvr", "/d22050", "/k10"});
  EXPECT_EQ(plan.soundOpen.rawFormat, 0u);
  EXPECT_EQ(plan.soundOpen.skip, 0u);
}

TEST(MixPlan, OutOfRangeValuesAndLeftoversAreUsageErrors) {
  struct Case {
    std::vector<std::string> switches;
    std::string named;
  };
  const Case cases[] = {
      {{"/y5"}, "non-sound"},
      {{"/y6"}, "raw sound type /y"},
      {{"/l200"}, "compression level /l"},
      {{"/l-1"}, "compression level /l"},
      {{"/t-1"}, "track number /t"},
      {{"/i-2"}, "input track /i"},
      {{"/f0"}, "frame rate /f"},
      {{"/r500"}, "sound rate /r"},
      {{"/r96000"}, "sound rate /r"},
      {{"/b12"}, "bits /b"},
      {{"/c3"}, "channels /c"},
      {{"/s-5"}, "start /s"},
      {{"/s200", "/e100"}, "ends (/e) before"},
      {{"/y1", "/d500"}, "raw sound rate /d"},
      {{"/q1"}, "unknown switches: /q1"},
      {{"/!"}, "/!"},
      {{"--loud"}, "--loud"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"/home/ann/s10/a.mvr", "b.wav", "o.mvr"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    const std::string refusal = refusalOf(arguments);
    EXPECT_NE(refusal.find(c.named), std::string::npos) << c.switches[0] << ": " << refusal;
  }
  EXPECT_NE(refusalOf({"a.mvr|99999999999", "b.wav", "o.mvr"}).find("offset"), std::string::npos);
  EXPECT_NE(refusalOf({"a.mvr", "b.wav"}), "(accepted)");
}

}  // namespace
}  // namespace movra::mixer
