// The player's command line, as the front end writes it, to the plan.
#include "tools/movraplay/player_plan.h"

#include <gtest/gtest.h>

#include <sstream>

#include "zetutil/movra/format/movra_format.h"

namespace zet::play {
namespace {

// Splits on whitespace, so it cannot carry a name with a blank in it; the test that needs one
// passes its vector directly.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// On a refusal the failure is recorded and a default PlayerPlan is returned, so the test's later
// expectations still run and report instead of std::get throwing.
PlayerPlan plan(const std::vector<std::string>& arguments, const std::string& quick = "") {
  auto result = planPlayer(arguments, quick);
  if (const auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  return std::get_if<PlayerPlan>(&result) ? std::get<PlayerPlan>(result) : PlayerPlan{};
}

// Gives the refusal text, or an empty string for an accepted line; an empty string contains no
// case's named text, so the check at the loop fails for accepted lines.
std::string usageError(const std::string& line) {
  auto result = planPlayer(words(line), "");
  return std::get_if<std::string>(&result) ? std::get<std::string>(result) : "";
}

// "/#4242" is taken as the owner, not as a second name.
TEST(PlayerPlan, TheFrontEndsEmptySwitchesPlayOnceBySound) {
  const PlayerPlan p = plan(words("clip.mvr /#4242"));
  ASSERT_EQ(p.movies.size(), 1u);
  EXPECT_EQ(p.movies[0].name, "clip.mvr");
  EXPECT_FALSE(p.movies[0].offset);
  EXPECT_EQ(p.owner, 4242);
  EXPECT_EQ(p.passes, 1);
  EXPECT_EQ(p.pace, Pace::Sound);
  EXPECT_EQ(p.openFlags, 0u);
  EXPECT_EQ(p.reader.readAheadBytes, 0u);
  EXPECT_FALSE(p.reader.preload);
  EXPECT_EQ(p.reader.simulatedBytesPerSecond, 0u);
  EXPECT_FALSE(p.trackId);
  EXPECT_EQ(p.windowStyle, WindowStyle::TitleAndBorder);
}

// A '|' splits off an offset only in "b.mvr|3000"; "c|x.mvr" keeps its '|' in the name, and a path
// starting with '/' is still a name.
TEST(PlayerPlan, NamesAreEveryLeadingWordThatIsNoSwitchWithBlanksAndSlashesKept) {
  const PlayerPlan p = plan({"/home/ann/s10/clip one.mvr", "b.mvr|3000", "c|x.mvr", "/s"});
  ASSERT_EQ(p.movies.size(), 3u);
  EXPECT_EQ(p.movies[0].name, "/home/ann/s10/clip one.mvr");
  EXPECT_EQ(p.movies[1].name, "b.mvr");
  EXPECT_EQ(p.movies[1].offset, 3000u);
  EXPECT_EQ(p.movies[2].name, "c|x.mvr");
  EXPECT_TRUE(p.summary);
}

// /u5 sets the bits for pause (1) and stop (4) but not skip (2), as the playback test's /u1, /u2
// and /u4 cases show; /k is accepted without effect.
TEST(PlayerPlan, EverySwitchOfTheDialog) {
  const PlayerPlan p = plan(words("a.mvr /l3 /f29.97 /s /q /n /j /p /k /g /r /c /z /i101 /x10 /y-20 /w-2 "
                                  "/a104 /h240 /e65536 /m300000 /t2 /u5 /d203 /b4 /#1"));
  EXPECT_EQ(p.passes, 3);
  EXPECT_EQ(p.pace, Pace::FixedRate);
  EXPECT_EQ(static_cast<double>(p.rateNum) / p.rateDen, 29.97);
  EXPECT_TRUE(p.summary && p.captionFigures && p.showEveryFrame && p.playWithoutFocus);
  EXPECT_TRUE(p.reader.preload);
  EXPECT_EQ(p.openFlags, kOpenNoInitialFill | 4u << kScaleModeShift | kVideoGrey);
  EXPECT_TRUE(p.blackOutside && p.hidePointer);
  EXPECT_EQ(p.windowStyle, WindowStyle::BorderOnly);
  EXPECT_TRUE(p.alwaysOnTop);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, -20);
  EXPECT_EQ(p.width, -2);
  EXPECT_EQ(p.height, 240);
  EXPECT_EQ(p.reader.readAheadBytes, 65536u);
  EXPECT_EQ(p.reader.simulatedBytesPerSecond, 300000u);
  EXPECT_EQ(p.trackId, 2u);
  EXPECT_TRUE(p.pauseDisabled);
  EXPECT_FALSE(p.skipDisabled);
  EXPECT_TRUE(p.stopDisabled);
  EXPECT_TRUE(p.fullScreen);
}

// With no number, /l gives zero passes (no end) and /f gives the fastest pace; /a7 puts
// kScaleModeNone into the scale field.
TEST(PlayerPlan, LoopAndRateAloneMeanWithoutEndAndAsFastAsPossible) {
  const PlayerPlan p = plan(words("a.mvr /l /f"));
  EXPECT_EQ(p.passes, 0);
  EXPECT_EQ(p.pace, Pace::Fastest);
  EXPECT_EQ(plan(words("a.mvr /a7")).openFlags, kScaleModeNone << kScaleModeShift);
}

// The stored "/l5 /s /i2" is read before the line, so the line's /l2 wins over /l5, while the
// stored /s and /i2 still take effect.
TEST(PlayerPlan, QuickPlaySwitchesComeFirstAndTheLinesOwnWin) {
  const PlayerPlan p = plan(words("a.mvr /! /l2 /#7"), "/l5 /s /i2");
  EXPECT_EQ(p.passes, 2);
  EXPECT_TRUE(p.summary);
  EXPECT_EQ(p.windowStyle, WindowStyle::Bare);
  // Without "/!" the stored switches are not read.
  EXPECT_FALSE(plan(words("a.mvr /l2"), "/s").summary);
}

TEST(PlayerPlan, HelpAndVersionNeedNoName) {
  EXPECT_TRUE(plan(words("/? /#12")).help);
  EXPECT_TRUE(plan(words("--version")).version);
}

// "/s" alone and "/v a.mvr" both give "no file to play": names are only taken before the first
// switch.
TEST(PlayerPlan, UsageErrorsNameTheSwitch) {
  const struct {
    const char* line;
    const char* named;
  } cases[] = {
      {"/s", "no file to play"},
      {"/v a.mvr", "no file to play"},  // a leading unknown switch is no name
      {"a.mvr /v", "/v"},
      {"a.mvr /s5", "/s5"},
      {"a.mvr /l0", "/l0"},
      {"a.mvr /lx", "/lx"},
      {"a.mvr /f0", "/f0"},
      {"a.mvr /fabc", "/fabc"},
      {"a.mvr /i3", "/i3"},
      {"a.mvr /i201", "/i201"},
      {"a.mvr /a8", "/a8"},
      {"a.mvr /a200", "/a200"},
      {"a.mvr /w0", "/w0"},
      {"a.mvr /h-17", "/h-17"},
      {"a.mvr /u8", "/u8"},
      {"a.mvr /e-1", "/e-1"},
      {"a.mvr /e16777217", "/e16777217"},
      {"a.mvr /m0", "/m0"},
      {"a.mvr /t-1", "/t-1"},
      {"a.mvr /d-1", "/d-1"},
      {"a.mvr /x1.5", "/x1.5"},
      {"a.mvr --loop", "--loop"},
      {"a.mvr /#x", "/#x"},
  };
  // An accepted line gives an empty error, which the message shows as "".
  for (const auto& c : cases) {
    const std::string error = usageError(c.line);
    EXPECT_NE(error.find(c.named), std::string::npos) << c.line << " gave \"" << error << "\"";
  }
}

}  // namespace
}  // namespace zet::play
