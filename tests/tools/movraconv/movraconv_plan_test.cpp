// The converter's command lines, as the front end's dialog builds them,
// turned into the values handed to media input, sound input and media
// output.
#include "tools/movraconv/conversion_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace movraconv {
namespace {

// IN, OUT, then the switch string split at its blanks, as the shell hands it over.
std::vector<std::string> argumentsOf(const std::string& output, const std::string& switches) {
  std::vector<std::string> arguments{"/home/ann/s10/clip.mvr", output};
  std::istringstream words(switches);
  for (std::string word; words >> word;) arguments.push_back(word);
  return arguments;
}

std::variant<Plan, std::string> planOf(const std::string& output, const std::string& switches) {
  const auto line = zet::tool::readFrontEndCommandLine(argumentsOf(output, switches), {2, false});
  EXPECT_TRUE(std::holds_alternative<zet::tool::FrontEndCommandLine>(line));
  return planConversion(std::get<zet::tool::FrontEndCommandLine>(line));
}

TEST(MovraconvPlan, TheRunFormsNamesAndOwner) {
  const auto planned = planOf("/home/ann/e5/clip.avi", "/o /#4242");
  ASSERT_TRUE(std::holds_alternative<Plan>(planned)) << std::get<std::string>(planned);
  const Plan& plan = std::get<Plan>(planned);
  EXPECT_EQ(plan.input, "/home/ann/s10/clip.mvr");  // its "/s10" is no frame range
  EXPECT_EQ(plan.output, "/home/ann/e5/clip.avi");
  EXPECT_EQ(plan.owner, 4242);
  EXPECT_TRUE(plan.overwrite);
  EXPECT_FALSE(plan.wave);
  ASSERT_TRUE(plan.pictures);
  EXPECT_EQ(plan.pictures->firstFrame, 0u);
  EXPECT_EQ(plan.openFlags, 0u);
  ASSERT_TRUE(plan.sound);
  EXPECT_EQ(*plan.sound, SoundOpen{});
}

TEST(MovraconvPlan, SwitchesBecomeTheLibrariesValues) {
  struct Case {
    const char* output;
    const char* switches;
    bool pictures;
    std::uint32_t paletteMode;  // the open flags' low three bits
    std::optional<SoundOpen> sound;
  };
  const Case cases[] = {
      // AVI: the output sound format, the source track, the sound range in ms.
      {"a.avi", "/n1 /j500 /k2500 /r22050 /b8 /c1", true, 0, SoundOpen{22050, 8, 1, 500, 2500, 1, 0, 0}},
      // Without a sound range, the frame range's frames (negative) stand for it.
      {"a.avi", "/s5 /e20", true, 0, SoundOpen{0, 0, 0, -5, -20, 0, 0, 0}},
      {"a.avi", "/j0 /s5 /e20", true, 0, SoundOpen{0, 0, 0, 0, -20, 0, 0, 0}},
      {"a.avi", "/n-1", true, 0, std::nullopt},
      // Kinds that carry no sound; those of 8-bit frames only get /z1.
      {"fr.png", "/s3 /e10", true, 0, std::nullopt},
      {"a.flc", "", true, 1, std::nullopt},
      {"a.gif", "/z102", true, 2, std::nullopt},
      {"a.PCX", "/z3", true, 3, std::nullopt},
      // WAV: the sound alone; raw code (L - 1) + 8 x G, the skip.
      {"a.wav", "/v /l4 /g22050 /m44", false, 0, SoundOpen{0, 0, 0, 0, 0, 0, 3 + 8 * 22050, 44}},
      {"a.WAV", "/l1", false, 0, SoundOpen{0, 0, 0, 0, 0, 0, 8 * 11025, 0}},
      {"a.wav", "/n2 /k1000", false, 0, SoundOpen{0, 0, 0, 0, 1000, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto planned = planOf(c.output, c.switches);
    ASSERT_TRUE(std::holds_alternative<Plan>(planned)) << c.switches << ": " << std::get<std::string>(planned);
    const Plan& plan = std::get<Plan>(planned);
    EXPECT_EQ(plan.pictures.has_value(), c.pictures) << c.output << " " << c.switches;
    EXPECT_EQ(plan.openFlags & 7, c.paletteMode) << c.output << " " << c.switches;
    EXPECT_EQ(plan.sound, c.sound) << c.output << " " << c.switches;
  }
}

TEST(MovraconvPlan, RefusesWhatItCannotDo) {
  struct Case {
    const char* output;
    const char* switches;
    const char* named;  // a piece of the usage error
  };
  const Case cases[] = {
      {"a.avi", "/v", "must be a .wav"},
      {"a.wav", "/n-1", "needs sound"},
      {"a.xyz", "", "not a kind"},
      {"a.wav", "/l5", "raw format /l 5"},
      {"a.wav", "/l1 /g500", "raw rate /g 500"},
      {"a.avi", "/r500", "sound rate /r 500"},
      {"a.avi", "/b12", "bits /b"},
      {"a.avi", "/c3", "channels /c"},
      {"a.avi", "/n-2", "track /n -2"},
      {"a.avi", "/j100 /k50", "after its start"},
      {"a.flc", "/z4", "/z 4"},
      {"a.flc", "/z300", "/z 300"},
      {"a.avi", "/s9 /e3", "frame range"},
      {"a.avi", "/p3 /@x", "unknown switches: /p3 /@x"},
      {"a.avi", "/!", "/!"},
      {"a.avi", "--json", "--json"},
  };
  for (const Case& c : cases) {
    const auto planned = planOf(c.output, c.switches);
    ASSERT_TRUE(std::holds_alternative<std::string>(planned)) << c.output << " " << c.switches << " was accepted";
    EXPECT_NE(std::get<std::string>(planned).find(c.named), std::string::npos)
        << c.switches << ": " << std::get<std::string>(planned);
  }
}

}  // namespace
}  // namespace movraconv
