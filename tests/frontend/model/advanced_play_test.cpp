// Advanced play and the mixer choice over files in a temporary folder, a
// self-playing executable made in code among them.
#include "frontend/model/advanced_play.h"

#include <gtest/gtest.h>

#include "frontend/model/file_type.h"
#include "frontend/model/selection.h"
#include "tests/frontend/model/fake_services.h"
#include "tests/support/executable_fixture.h"

namespace frontend {
namespace {

using Strings = std::vector<std::string>;

// Writes small files behind leading marker bytes, plus Movie.exe. Movie.exe is a program made by
// makeExecutable with a switch text and 3000, followed by appended Movra data.
class AdvancedPlay : public ::testing::Test, protected testing::LaunchFixture {
 protected:
  AdvancedPlay() {
    write("clip.mvr", "MVRi....");
    write("two.mvr", "MVRh....");
    write("old.plk", "PLK2....");
    write("beta.mvr", "MVRb....");
    write("still.bmp", "BM......");
    const zet::testing::Bytes program = zet::testing::makeExecutable(false, {u"/L:3000~~~~"}, 3000);
    write("Movie.exe", std::string(program.begin(), program.end()) + "MVRi and the movie");
  }
};

// The self-playing file yields an embedded Movra request listed as "Movie.exe|3000".
TEST_F(AdvancedPlay, ASelfPlayingFileOpensThePlayerWithItsOwnSwitches) {
  const std::optional<PlayerRequest> request = advancedPlay("Movie.exe", context);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->type, kMovraFile);
  EXPECT_EQ(request->list, "\"Movie.exe|3000\"");
  EXPECT_TRUE(request->embedded);

  Settings settings;
  settings.movraPlay = "/f /v50";
  std::string seen;
  // Around an embedded request, openPlayerDialog swaps in "/L" for the callback and puts the saved
  // "/f /v50" back afterwards. Changes made in the dialog are dropped.
  openPlayerDialog(*request, settings, [&] {
    seen = settings.movraPlay;
    settings.movraPlay = "/changed in the dialog";
  });
  EXPECT_EQ(seen, "/L");
  EXPECT_EQ(settings.movraPlay, "/f /v50");

  const std::optional<PlayerRequest> plain = advancedPlay("\"clip.mvr\" \"two.mvr\"", context);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->list, "\"clip.mvr\" \"two.mvr\"");
  // For a plain request, the change made in the callback stays.
  openPlayerDialog(*plain, settings, [&] { settings.movraPlay = "/kept"; });
  EXPECT_EQ(settings.movraPlay, "/kept");
  EXPECT_TRUE(boxes.shown.empty());
}

// Each refused selection returns no request and shows exactly one box. An unreadable file gets the
// same text as a non-player file.
TEST_F(AdvancedPlay, RefusesWhatNoPlayerDialogTakes) {
  struct Case {
    const char* selection;
    Strings texts;
  };
  const Case cases[] = {
      {"", {kNothingHighlighted}},
      {"\"clip.mvr\" \"old.plk\"", {kMixedPlayers}},
      {"\"clip.mvr\" \"still.bmp\"", {kOnlyMovraOrPelkoPlayback}},
      {"missing.mvr", {kOnlyMovraOrPelkoPlayback}},
      {"\"beta.mvr\" \"clip.mvr\"", {kOldMovraFormat}},
  };
  for (const Case& c : cases) {
    // Boxes are cleared per case so each case compares only its own texts.
    boxes.shown.clear();
    EXPECT_EQ(advancedPlay(c.selection, context), std::nullopt) << c.selection;
    EXPECT_EQ(boxes.texts(), c.texts) << c.selection;
  }
}

// Only a selection holding both Movra and Pelko files asks one question, and Yes picks Movra.
// Movie.exe counts as the Movra side. Lone or empty selections choose without asking.
TEST_F(AdvancedPlay, MixerChoice) {
  struct Case {
    const char* selection;
    std::vector<BoxAnswer> answers;
    Mixer mixer;
    std::size_t questions;
  };
  const Case cases[] = {
      {"", {}, Mixer::Movra, 0},
      {"still.bmp", {}, Mixer::Movra, 0},
      {"old.plk", {}, Mixer::Pelko, 0},
      {"\"clip.mvr\" \"old.plk\"", {BoxAnswer::Yes}, Mixer::Movra, 1},
      {"\"Movie.exe\" \"old.plk\"", {BoxAnswer::No}, Mixer::Pelko, 1},
  };
  for (const Case& c : cases) {
    boxes.shown.clear();
    boxes.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(chooseMixer(c.selection, context), c.mixer) << c.selection;
    // ASSERT stops the case before shown[0] is read when no question was asked.
    ASSERT_EQ(boxes.shown.size(), c.questions) << c.selection;
    if (c.questions) {
      EXPECT_EQ(boxes.shown[0].text, "Do you want to use the Movra mixer (hit No for the Pelko Mixer)?");
      EXPECT_EQ(boxes.shown[0].title, "Movra or Pelko Mixer");
    }
  }
}

}  // namespace
}  // namespace frontend
