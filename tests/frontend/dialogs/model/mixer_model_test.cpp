// The two sound mixers' dialogs: the video and sound the selection gives,
// the refusals, their switches both ways, and their buttons.
#include "frontend/dialogs/model/mixer_model.h"

#include <gtest/gtest.h>

#include "frontend/model/selection.h"
#include "tests/frontend/dialogs/model/folder_dialog_fixture.h"
#include "tests/support/executable_fixture.h"

namespace frontend::dialogs {
namespace {

// Gives each test a folder with a Movra clip, a Pelko file, a sound file and a self-playing
// program. The boxes, starter, channel and choosers used below come from the folder fixture.
class Mixer : public ::testing::Test, protected frontend::testing::FolderDialogFixture {
 protected:
  Mixer() {
    write("clip.mvr", "MVRi....");
    write("old.plk", "PLK4....");
    write("song.wav", "RIFF....WAVE");
    // The movie text is appended after the program's bytes. The run and batch tests expect this
    // file to be named "Movie.exe|3000", using the same 3000 passed here.
    const zet::testing::Bytes program = zet::testing::makeExecutable(false, {u"/L:3000~~~~"}, 3000);
    write("Movie.exe", std::string(program.begin(), program.end()) + "MVRi and the movie");
  }
  // Every model made here writes its switches into the one `stored` string, so what run, sendBatch
  // or defaults store can be checked directly.
  MixerModel model(MixerKind kind = MixerKind::Movra) { return MixerModel(kind, &stored, place()); }
  std::string stored;
};

// Each case must fail open and show exactly one box with its text. The cases are no selection,
// three files, no video among the entries, a lone sound, and a Pelko mixer given a Movra clip.
TEST_F(Mixer, RefusesSelectionsWithoutTheirVideo) {
  struct Case {
    MixerKind kind;
    const char* selection;
    const char* message;
  };
  const Case cases[] = {
      {MixerKind::Movra, "", kNothingHighlighted},
      {MixerKind::Movra, "\"clip.mvr\" \"song.wav\" \"old.plk\"",
       "You have selected too many files - highlight just a Movra file and/or a sound file."},
      {MixerKind::Movra, "\"song.wav\" \"old.plk\"", "You didn't select a Movra or Pelko file to mix."},
      {MixerKind::Movra, "song.wav", "You didn't select a Movra or Pelko file to mix."},
      {MixerKind::Pelko, "\"old.plk\" \"song.wav\" \"clip.mvr\"",
       "You have selected too many files - highlight just a Pelko file and/or a sound file."},
      {MixerKind::Pelko, "\"clip.mvr\" \"song.wav\"", "You didn't select a Pelko file to mix from."},
  };
  for (const Case& c : cases) {
    // The boxes belong to the fixture and keep what earlier cases showed, so they are emptied
    // before each case.
    boxes.shown.clear();
    MixerModel mixer = model(c.kind);
    EXPECT_FALSE(mixer.open(c.selection, services)) << c.selection;
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message}) << c.selection;
  }
}

// The video may come second in the selection. The model still picks it out, keeps the other entry
// as the sound, and derives output and caption from it: clip.mvr gives New_clip.mvr. A lone Pelko
// file opens with an empty sound and shows no box.
TEST_F(Mixer, TakesTheVideoFromWhicheverEntryHoldsIt) {
  MixerModel swapped = model();
  ASSERT_TRUE(swapped.open("\"song.wav\" \"clip.mvr\"", services));
  EXPECT_EQ(swapped.video(), "clip.mvr");
  EXPECT_EQ(swapped.sound, "song.wav");
  EXPECT_EQ(swapped.output, "New_clip.mvr");
  EXPECT_EQ(swapped.caption(), "Movra Audio Mixer - clip.mvr ...");

  MixerModel alone = model(MixerKind::Pelko);
  ASSERT_TRUE(alone.open("old.plk", services));
  EXPECT_EQ(alone.video(), "old.plk");
  EXPECT_EQ(alone.sound, "");
  EXPECT_EQ(alone.output, "New_old.plk");
  EXPECT_EQ(alone.caption(), "Pelko Audio Mixer - old.plk ...");
  EXPECT_TRUE(boxes.shown.empty());
}

// With take01.wav and take02.wav both present, the single Yes accepts the numbered sequence. The
// sound becomes a pattern with the varying digit as "?" and the range found, 1 to 2, after "*".
TEST_F(Mixer, OffersANumberedSoundAsItsSequence) {
  write("take01.wav", "RIFF");
  write("take02.wav", "RIFF");
  boxes.answers = {BoxAnswer::Yes};
  MixerModel mixer = model();
  ASSERT_TRUE(mixer.open("\"clip.mvr\" \"take01.wav\"", services));
  EXPECT_EQ(mixer.sound, "take0?.wav*1-2");
}

// An empty string gives the default " /l4". Every Movra switch comes back in the dialog's own
// order, however it was stored. " /y6" is dropped while " /y5" is kept. Pelko's "/l104" without a
// leading space is written back with one.
TEST_F(Mixer, DecodesAndWritesBackEverySwitchInItsOrder) {
  struct Case {
    MixerKind kind;
    const char* stored;
    const char* written;
  };
  const Case cases[] = {
      {MixerKind::Movra, "", " /l4"},
      {MixerKind::Movra, " /y5 /k44 /i1 /e20 /s10 /d11025 /c1 /b8 /r22050 /n-500 /f15 /t2 /l10 /p /o",
       " /o /p /l10 /t2 /f15 /n-500 /r22050 /b8 /c1 /d11025 /s10 /e20 /i1 /k44 /y5"},
      {MixerKind::Movra, " /y6", " /l4"},
      {MixerKind::Pelko, "/l104", " /l104"},
      {MixerKind::Pelko, " /l7", " /l7"},
      {MixerKind::Pelko, " /p /l199 /y1", " /p /l199 /y1"},
  };
  for (const Case& c : cases) {
    MixerModel mixer = model(c.kind);
    mixer.decode(c.stored);
    EXPECT_EQ(mixer.encode(), c.written) << c.stored;
  }
}

// For Pelko, the level's hundreds digit is the Movra-audio box, so /l104 reads as level 4 with the
// box on. With the box off, an empty level writes 4 and "0" writes 0. defaults() stores "/l104"
// and turns the box on again.
TEST_F(Mixer, PelkoLevelCarriesMovraAudioInItsHundreds) {
  MixerModel mixer = model(MixerKind::Pelko);
  mixer.decode("/l104");
  EXPECT_EQ(mixer.controls.level, "4");
  EXPECT_TRUE(mixer.controls.movraAudio);
  mixer.controls.level = "";
  mixer.controls.movraAudio = false;
  EXPECT_EQ(mixer.encode(), " /l4");
  mixer.controls.level = "0";
  EXPECT_EQ(mixer.encode(), " /l0");
  mixer.defaults();
  EXPECT_EQ(stored, "/l104");
  EXPECT_TRUE(mixer.controls.movraAudio);
  EXPECT_EQ(mixer.trackLabel(), "Mix into what track number (1 to 7 - replaces existing track):");
}

// The stored /y5 shows as item 4 of treatAs. Clicking the item already on leaves none chosen, so
// no /y is written.
TEST_F(Mixer, ClickingTheChosenTreatmentEmptiesTheGroup) {
  MixerModel mixer = model();
  mixer.decode(" /y5");
  EXPECT_TRUE(mixer.controls.treatAs.isOn(4));
  mixer.controls.treatAs.click(4);
  EXPECT_EQ(mixer.encode(), " /l4");
}

// A bare "mixed" gains the Movra extension. The Pelko file goes first on the command line although
// it was selected second. The program file is passed with its "|3000" offset. After running,
// stored holds exactly what encode() gives.
TEST_F(Mixer, RunAppendsTheExtensionStoresAndStartsTheMixer) {
  struct Case {
    MixerKind kind;
    const char* selection;
    const char* output;
    const char* commandLine;
  };
  const Case cases[] = {
      {MixerKind::Movra, "\"clip.mvr\" \"song.wav\"", "mixed",
       "/zet/MovraMix.EXE \"clip.mvr\" \"song.wav\" \"mixed.mvr\"  /l4 /#77"},
      {MixerKind::Pelko, "\"song.wav\" \"old.plk\"", "New_old.plk",
       "/zet/PelkoMix.EXE \"old.plk\" \"song.wav\" \"New_old.plk\"  /l104 /#77"},
      // The movie inside a self-playing program is read from its offset.
      {MixerKind::Movra, "\"Movie.exe\" \"song.wav\"", "out.mvr",
       "/zet/MovraMix.EXE \"Movie.exe|3000\" \"song.wav\" \"out.mvr\"  /l4 /#77"},
  };
  for (const Case& c : cases) {
    // The starter keeps earlier starts, so it is emptied here. Pelko cases start from the same
    // "/l104" that defaults() stores.
    starter.starts.clear();
    stored = c.kind == MixerKind::Pelko ? "/l104" : "";
    MixerModel mixer = model(c.kind);
    ASSERT_TRUE(mixer.open(c.selection, services)) << c.selection;
    mixer.output = c.output;
    ASSERT_TRUE(mixer.run(services));
    EXPECT_EQ(commandLines(), std::vector<std::string>{c.commandLine});
    EXPECT_EQ(stored, mixer.encode());
  }
}

// A missing sound stops run. "-" counts as a sound, but an empty output still stops sendBatch, so
// the same refusal shows twice and nothing is stored. Once an output is named, "-" is passed as
// the sound.
TEST_F(Mixer, RefusesAMissingSoundOrOutputButTakesTheRemovalDash) {
  MixerModel mixer = model(MixerKind::Pelko);
  ASSERT_TRUE(mixer.open("old.plk", services));
  EXPECT_FALSE(mixer.run(services));
  mixer.sound = "-";
  mixer.output = "";
  EXPECT_FALSE(mixer.sendBatch(services));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, "No input sound filename and/or output Pelko filename chosen."));
  EXPECT_EQ(stored, "");
  mixer.output = "out.plk";
  ASSERT_TRUE(mixer.run(services));
  EXPECT_EQ(commandLines(),
            std::vector<std::string>{"/zet/PelkoMix.EXE \"old.plk\" \"-\" \"out.plk\"  /l104 /#77"});
}

// The batch text changes into the folder, then sends one command in which only the name with a
// space is quoted. Movie.mvr is derived from the program's name, /o precedes /l4, and nothing is
// started.
TEST_F(Mixer, BatchSendsOneTextWithQuotedNames) {
  write("my song.wav", "RIFF");
  MixerModel mixer = model();
  ASSERT_TRUE(mixer.open("\"Movie.exe\" \"my song.wav\"", services));
  mixer.controls.overwrite = true;
  ASSERT_TRUE(mixer.sendBatch(services));
  EXPECT_EQ(channel.texts, (std::vector<std::string>{"cd " + path(),
                                                           "MovraMix Movie.exe|3000 \"my song.wav\" Movie.mvr  /o /l4"}));
  EXPECT_EQ(stored, " /o /l4");
  EXPECT_TRUE(starter.starts.empty());
}

// The sound chooser gets filter 3. The output chooser proposes the default output without its
// extension and gets 1 for a Pelko mixer.
TEST_F(Mixer, BrowseChoosesTheSoundWithFilter3AndTheOutputByKind) {
  MixerModel mixer = model(MixerKind::Pelko);
  ASSERT_TRUE(mixer.open("old.plk", services));
  choosers.answer = "song.wav";
  mixer.browseSound(choosers);
  EXPECT_EQ(mixer.sound, "song.wav");
  mixer.browseOutput(choosers);
  ASSERT_EQ(choosers.calls.size(), 2u);
  EXPECT_EQ(choosers.calls[0].kindOrFilter, 3);
  EXPECT_EQ(choosers.calls[0].title, "Choose the input sound filename...");
  EXPECT_EQ(choosers.calls[1].proposed, "New_old");
  EXPECT_EQ(choosers.calls[1].kindOrFilter, 1);
  EXPECT_EQ(choosers.calls[1].title, "Choose the output Pelko filename...");
}

}  // namespace
}  // namespace frontend::dialogs
