// The player dialogs and the exe maker they open: switches read and written
// back, the play and compile command lines, "Set as Q&uick" and batches.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/dialogs/model/exe_maker.h"
#include "frontend/dialogs/model/movra_player.h"
#include "frontend/dialogs/model/pelko_player.h"
#include "frontend/model/settings.h"
#include "platform/profile.h"
#include "tests/frontend/dialogs/model/dialog_fakes.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace frontend::dialogs {
namespace {

using frontend::testing::DialogFixture;

// A player of `kind` as its buttons see it.
std::unique_ptr<PlayerModel> openPlayer(PlayerKind kind, const std::string& list, std::string* stored,
                                        const DialogPlace& place = {}) {
  // Movra gets MovraPlayerModel; every other kind gets PelkoPlayerModel.
  if (kind == PlayerKind::Movra) return std::make_unique<MovraPlayerModel>(list, stored, place);
  return std::make_unique<PelkoPlayerModel>(list, stored, place);
}

// Switches come back in each player's own order, and an upper-case /L is written lower-case.
// Values naming no choice, such as Pelko's /i7, are dropped.
TEST(PlayerDialogs, ReadAndWriteTheirSwitches) {
  struct Case {
    PlayerKind kind;
    const char* stored;
    const char* written;
  };
  constexpr PlayerKind kMovra = PlayerKind::Movra;
  constexpr PlayerKind kPelko = PlayerKind::Pelko;
  const Case cases[] = {
      {kMovra, "", ""},
      {kMovra, " /a102", " /a102"},
      {kMovra, " /d208", " /d208"},
      {kMovra, " /i101", " /i101"},
      {kMovra, " /i3", ""},  // no such style: the first, written as nothing
      {kMovra, " /L", " /l"},
      {kMovra, " /b3 /u5 /e300000 /x-2 /f /l5 /s /z", " /l5 /f /s /z /x-2 /e300000 /u5 /b3"},
      {kPelko, " /i1103", " /i1103"},
      {kPelko, " /i102", " /i102"},
      {kPelko, " /i7", ""},
      {kPelko, " /v256", " /v256"},
      {kPelko, " /r2 /d4 /a3 /u7 /t3 /o /g", " /o /g /t3 /u7 /d4 /r2 /a3"},
  };
  for (const Case& test : cases) {
    // Copied because the model is handed a pointer to a string it may write.
    std::string stored = test.stored;
    EXPECT_EQ(openPlayer(test.kind, "a.mvr", &stored)->encode(), test.written) << test.stored;
  }
}

// The three switches fill scaling, grayscale, full screen, depth, window style and on-top, and the
// chosen depth enables its box. defaults() empties stored, sets the window style back to 0 and
// disables depth.
TEST(MovraPlayer, DecodedControls) {
  std::string stored = " /a102 /d208 /i101";
  MovraPlayerModel model("a.mvr", &stored, {});
  EXPECT_STREQ(kMovraScalings[static_cast<std::size_t>(model.controls.scaling)], "2x height interlaced");
  EXPECT_TRUE(model.controls.grayscale);
  EXPECT_STREQ(kMovraFullScreens[static_cast<std::size_t>(model.controls.fullScreen)], "640x480 full screen.");
  EXPECT_STREQ(kMovraDepths[static_cast<std::size_t>(model.controls.depth)], "at 32-bits");
  EXPECT_TRUE(model.depthEnabled());
  EXPECT_STREQ(kMovraWindowStyles[static_cast<std::size_t>(model.controls.windowStyle)],
               "Thick border / no title bar");
  EXPECT_TRUE(model.controls.onTop);

  model.defaults();
  EXPECT_EQ(stored, "");
  EXPECT_EQ(model.controls.windowStyle, 0);
  EXPECT_FALSE(model.depthEnabled());
}

// A checked loop with an empty count writes the bare letter, and with "3" writes /l3. The
// frame-rate text adds nothing.
TEST(MovraPlayer, LoopWithAnEmptyCountWritesTheLetterAlone) {
  std::string stored;
  MovraPlayerModel model("a.mvr", &stored, {});
  model.controls.loop.on = true;
  EXPECT_EQ(model.encode(), " /l");
  model.controls.loop.text = "3";
  model.controls.frameRate.text = "15";  // its box is off while unchecked
  EXPECT_EQ(model.encode(), " /l3");
}

// Each start runs in the place's folder /films. A single name is quoted once, and a list already
// quoted is passed as given with a space on either side. The switches decoded at open follow.
TEST(PlayerDialogs, PlayStartsThePlayerAndStoresTheSwitches) {
  struct Case {
    PlayerKind kind;
    const char* list;
    const char* command;
  };
  const Case cases[] = {
      {PlayerKind::Movra, "a.mvr", "/zet/MovraPlay.exe \"a.mvr\"  /l /#77 "},
      {PlayerKind::Movra, "\"a.mvr\" \"b c.mvr\"", "/zet/MovraPlay.exe  \"a.mvr\" \"b c.mvr\"   /l /#77 "},
      {PlayerKind::Pelko, "\"old.plk\"", "/zet/PelkoPlw.exe  \"old.plk\"   /l /#77 "},
  };
  for (const Case& test : cases) {
    DialogFixture fixture;
    std::string stored = " /l";
    const std::unique_ptr<PlayerModel> player = openPlayer(test.kind, test.list, &stored, fixture.place);
    stored.clear();  // playing stores the switches again
    player->play(fixture.services);
    EXPECT_EQ(fixture.commandLines(), std::vector<std::string>{test.command});
    EXPECT_EQ(fixture.starter.starts.at(0).workingFolder, "/films");
    EXPECT_EQ(stored, " /l");
  }
}

// The caption names only the first file of the list, cut before its "|3000" offset.
TEST(PlayerDialogs, CaptionsNameTheFirstFileWithoutItsOffset) {
  std::string stored;
  EXPECT_EQ(MovraPlayerModel("\"a.exe|3000\" \"b.mvr\"", &stored, {}).caption(), "Movra Player - a.exe ...");
  EXPECT_EQ(PelkoPlayerModel("old.plk", &stored, {}).caption(), "Pelko Player - old.plk ...");
}

// Together the two switches set hide cursor, on top, the thick-border style and the smoothed zoom.
TEST(PelkoPlayer, DecodedControls) {
  std::string stored = " /i1103 /v256";
  PelkoPlayerModel model("old.plk", &stored, {});
  EXPECT_TRUE(model.controls.hideCursor);
  EXPECT_TRUE(model.controls.onTop);
  EXPECT_STREQ(kPelkoWindowStyles[static_cast<std::size_t>(model.controls.windowStyle)],
               "Thick border / no title bar");
  EXPECT_STREQ(kPelkoZooms[static_cast<std::size_t>(model.controls.zoom)], "Smoothed pixels");
}

// The acceleration bits are OR-ed into the blit and zoom value, so a zoom
// chosen with them reads back as no acceleration with the first zoom.
TEST(PelkoPlayer, NoBlitAccelerationSetsBothZoomBits) {
  // Blit 3, zoom 1 and no acceleration together encode to 387.
  std::string stored;
  PelkoPlayerModel model("old.plk", &stored, {});
  model.controls.blit = 3;
  model.controls.zoom = 1;
  model.controls.noAcceleration = true;
  EXPECT_EQ(model.encode(), " /v387");

  // Decoding 387 keeps noAcceleration on, with blit and zoom read back as the choices named here.
  model.decode(" /v387");
  EXPECT_STREQ(kPelkoBlits[static_cast<std::size_t>(model.controls.blit)], "Standard DIBs");
  EXPECT_TRUE(model.controls.noAcceleration);
  EXPECT_STREQ(kPelkoZooms[static_cast<std::size_t>(model.controls.zoom)], "Doubled pixels");
}

TEST(PlayerDialogs, SetAsQuickWritesTheQuickPlayKeyAfterYes) {
  zet::testing::TempDir folder;
  platform::testing::ScopedEnvironment environment;
  // Points winIniPath() at a file in the temp folder, so the settings are written and read there.
  environment.set("ZET_WIN_INI", folder.file("win.ini"));
  frontend::testing::RecordingBoxes boxes;
  std::string stored;
  MovraPlayerModel movra("a.mvr", &stored, {});
  movra.controls.loop.on = true;
  PelkoPlayerModel pelko("old.plk", &stored, {});
  pelko.controls.preload = true;

  // The first answer, No, makes setAsQuick return false and write nothing, so the key reads as the
  // "none" default. The two Yes answers store each player's encoded switches, " /l" for loop and "
  // /p" for preload, under its own key.
  boxes.answers = {BoxAnswer::No, BoxAnswer::Yes, BoxAnswer::Yes};
  EXPECT_FALSE(movra.setAsQuick(boxes, platform::winIniPath()));
  EXPECT_EQ(readSetting(platform::winIniPath(), "MovraQuickPlay", "none"), "none");
  EXPECT_TRUE(movra.setAsQuick(boxes, platform::winIniPath()));
  EXPECT_TRUE(pelko.setAsQuick(boxes, platform::winIniPath()));
  EXPECT_EQ(readSetting(platform::winIniPath(), "MovraQuickPlay", "none"), " /l");
  EXPECT_EQ(readSetting(platform::winIniPath(), "PelkoQuickPlay", "none"), " /p");
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].text, kSetQuickQuestion);
  EXPECT_EQ(boxes.shown[0].title, kSetQuickTitle);
  EXPECT_EQ(boxes.shown[0].kind, BoxKind::QuestionYesNo);
  EXPECT_EQ(stored, "");  // the dialog's own setting is not touched
}

// makeExe stores the player's switches and hands over its list and kind. With one file no batch
// question is asked, the offset is cut from the input, and only system 0 is allowed. compile adds
// ".exe" to the output and quotes the switches without their leading space. It remembers overwrite
// but not the forced system, which stays 2.
TEST(ExeMaker, FromAMovraPlayerCompilesWithMovraPlayOnTheFirstSystemOnly) {
  DialogFixture fixture;
  std::string stored;
  MovraPlayerModel player("a.exe|3000", &stored, fixture.place);
  player.controls.loop.on = true;
  ExeMakerMemory memory{false, 2};
  ExeMakerModel maker(player.makeExe(), fixture.place, memory);
  EXPECT_EQ(stored, " /l");
  ASSERT_TRUE(maker.open(fixture.boxes));
  EXPECT_TRUE(fixture.boxes.shown.empty());  // one file: no batch question
  EXPECT_EQ(maker.inputs, "a.exe");
  EXPECT_EQ(maker.system, 0);
  EXPECT_FALSE(maker.systemEnabled(1));
  EXPECT_FALSE(maker.systemEnabled(2));
  EXPECT_STREQ(maker.icon(), "ZETVID");
  EXPECT_EQ(maker.playerProgram(), "MovraPlay");

  maker.output = "films/a";
  maker.overwrite = true;
  ASSERT_TRUE(maker.compile(fixture.services));
  EXPECT_EQ(fixture.commandLines(),
            std::vector<std::string>{"/zet/ZET2EXE.EXE \"/zet/MovraPlay.exe\" \"films/a.exe\" \"/l\" /o /#77 a.exe"});
  EXPECT_EQ(memory.overwrite, true);
  EXPECT_EQ(memory.system, 2);  // a Movra player's forced system is not remembered
}

// Three openings of a two-file Pelko list, answering Yes, No and Cancel to the batch question.
TEST(ExeMaker, BatchQuestionAndItsTexts) {
  const std::string list = "\"x.plk\" \"y z.plk|200\"";
  {
    DialogFixture fixture;
    ExeMakerMemory memory;
    ExeMakerModel maker({PlayerKind::Pelko, list, " /p "}, fixture.place, memory);
    fixture.boxes.answers = {BoxAnswer::Yes};
    ASSERT_TRUE(maker.open(fixture.boxes));
    EXPECT_EQ(fixture.boxes.shown.at(0).text, kExeBatchQuestion);
    EXPECT_EQ(fixture.boxes.shown.at(0).kind, BoxKind::QuestionYesNoCancel);
    // Yes disables compile and makes the output the folder /films. The batch then sends one line
    // per file: the .exe is named after its input with "|200" cut, names are quoted only when they
    // contain a space, and " /p " is trimmed. System 1 uses PelkoPw6.exe, and both choices are
    // remembered.
    EXPECT_TRUE(maker.batch());
    EXPECT_FALSE(maker.compileEnabled());
    EXPECT_EQ(maker.output, "/films");
    EXPECT_EQ(maker.outputGroup(), kOutputFolderGroup);
    maker.system = 1;
    maker.overwrite = true;
    ASSERT_TRUE(maker.sendBatch(fixture.services));
    EXPECT_EQ(fixture.channel.texts, (std::vector<std::string>{
                                         "cd /films",
                                         "Zet2Exe /zet/PelkoPw6.exe x.exe \"/p\" /o x.plk",
                                         "Zet2Exe /zet/PelkoPw6.exe \"y z.exe\" \"/p\" /o \"y z.plk\"",
                                     }));
    EXPECT_EQ(memory.system, 1);
    EXPECT_TRUE(memory.overwrite);

    // Kept for the next opening in this run.
    ExeMakerModel again({PlayerKind::Pelko, "x.plk", ""}, fixture.place, memory);
    // A new maker over the same memory starts with system 1 and overwrite on.
    EXPECT_EQ(again.system, 1);
    EXPECT_TRUE(again.overwrite);
    EXPECT_STREQ(again.icon(), "PLKVID");
  }
  {
    DialogFixture fixture;
    ExeMakerMemory memory;
    ExeMakerModel maker({PlayerKind::Pelko, list, ""}, fixture.place, memory);
    fixture.boxes.answers = {BoxAnswer::No};
    ASSERT_TRUE(maker.open(fixture.boxes));
    // No puts the whole list into one exe: "big" gains ".exe", system 2 uses PelkoPly.exe, empty
    // switches pass as "" and every input is quoted.
    EXPECT_FALSE(maker.batch());
    maker.output = "big";
    maker.system = 2;
    ASSERT_TRUE(maker.sendBatch(fixture.services));
    EXPECT_EQ(fixture.channel.texts,
              (std::vector<std::string>{"cd /films", "Zet2Exe /zet/PelkoPly.exe big.exe \"\" \"x.plk\" \"y z.plk\""}));
  }
  {
    DialogFixture fixture;
    ExeMakerMemory memory;
    ExeMakerModel maker({PlayerKind::Pelko, list, ""}, fixture.place, memory);
    fixture.boxes.answers = {BoxAnswer::Cancel};
    // Cancel makes open fail.
    EXPECT_FALSE(maker.open(fixture.boxes));
  }
}

// Each refusal shows one box, giving the four texts checked at the end in this order: an empty
// list fails open, a blank output fails compile, and empty inputs fail sendBatch. setInputs cuts a
// 5000-character list to kExeInputsLimit.
TEST(ExeMaker, RefusalsAndTheListButton) {
  DialogFixture fixture;
  ExeMakerMemory memory;
  ExeMakerModel empty({PlayerKind::Movra, "", ""}, fixture.place, memory);
  EXPECT_FALSE(empty.open(fixture.boxes));

  ExeMakerModel maker({PlayerKind::Pelko, "x.plk", ""}, fixture.place, memory);
  ASSERT_TRUE(maker.open(fixture.boxes));
  maker.output = " ";
  EXPECT_FALSE(maker.compile(fixture.services));
  maker.output = "x.exe";
  maker.setInputs("");
  EXPECT_FALSE(maker.sendBatch(fixture.services));
  maker.setInputs(std::string(5000, 'n'));
  EXPECT_EQ(maker.inputs.size(), kExeInputsLimit);

  fixture.starter.succeeds = false;
  // Even when the start fails, the list command line is recorded before the failure box is shown.
  EXPECT_FALSE(maker.list(fixture.services));
  EXPECT_EQ(fixture.commandLines(), std::vector<std::string>{"/zet/PelkoPlw /? /#77"});
  EXPECT_EQ(fixture.boxes.texts(),
            (std::vector<std::string>{kExeNoFile, kExeNoNames, kExeNoNames, kExeListFailed}));
}

}  // namespace
}  // namespace frontend::dialogs
