// The converter's dialog: its switches both ways, the output type and the
// output name it proposes, the enabling chain, and its buttons.
#include "frontend/dialogs/model/converter_model.h"

#include <gtest/gtest.h>

#include "tests/frontend/dialogs/model/folder_dialog_fixture.h"

namespace frontend::dialogs {
namespace {

// Uses the on-disk folder fixture; stored is the switch text the model reads at open and writes
// back, empty at the start of each test.
class Converter : public ::testing::Test, protected frontend::testing::FolderDialogFixture {
 protected:
  // Expects open to accept the selection, then hands the model back by value.
  ConverterModel opened(const std::string& selection) {
    ConverterModel model(&stored, place());
    EXPECT_TRUE(model.open(selection, services));
    return model;
  }
  std::string stored;
};

// Each switch read is written back in the model's own fixed order, whatever order it came in. A
// default (/n0) or out-of-range value writes nothing, /z301 comes back as /z201, and in the long
// case a bare /z and /t2 do not come back.
TEST_F(Converter, DecodesAndWritesBackEverySwitchInItsOrder) {
  struct Case {
    const char* stored;
    const char* written;
  };
  const Case cases[] = {
      {" /n-1", " /n-1"},
      {" /n0", ""},
      {" /n3", " /n3"},
      {" /z102", " /z102"},
      {" /z100", " /z100"},
      {" /z301", " /z201"},  // the scaling type goes no higher than dupes or drops
      {" /;10", " /;10"},
      {" /d7 /t1", ""},  // out-of-range colours, and halftoning without 256 colours
      {" /z /&pal.pal /q200 /i10 /$5 /u30 /t2 /d1 /n2 /l2 /g11025 /c2 /b16 /r22050 /m3 /k2 /j1 /v /;9 /~1 /:10 "
       "/]1.0 /[9 /}8 /{7 /)6 /(5 /h4 /w3 /y2 /x1 /e9 /s1 /a24 /f15 /o",
       " /o /f15 /a24 /s1 /e9 /x1 /y2 /w3 /h4 /(5 /)6 /{7 /}8 /[9 /]1.0 /:10 /~1 /;9 /v /j1 /k2 /m3 /r22050 /b16 "
       "/c2 /g11025 /l2 /n2 /q200 /i10 /$5 /u30 /&pal.pal /d1"},
  };
  for (const Case& c : cases) {
    // No store is given: decode and encode work on the controls alone.
    ConverterModel model(nullptr, place());
    model.decode(c.stored);
    EXPECT_EQ(model.encode(), c.written) << c.stored;
  }
}

// Traced: /n-1 turns audio off, /n0 turns it on with the track box blank, /n3 puts 3 in it. /z102
// gives scaling type 1, 256 colours and 8-bit input 1, while /z100 keeps type 1 with 256 colours
// off. The encode after the third decode holds only its three switches, in track, palette, /z
// order, the palette name quoted for its blank.
TEST_F(Converter, ReadsTheTrackTheColoursAndThePaletteIntoItsControls) {
  ConverterModel model(nullptr, place());
  model.decode(" /n-1");
  EXPECT_FALSE(model.controls.audio);
  model.decode(" /n0");
  EXPECT_TRUE(model.controls.audio);
  EXPECT_EQ(model.controls.track, "");
  model.decode(" /n3 /z102 /&\"my pal.pal\"");
  EXPECT_EQ(model.controls.track, "3");
  EXPECT_EQ(model.controls.scalingType, 1);
  EXPECT_TRUE(model.controls.colours256);
  EXPECT_EQ(model.controls.eightBitInput, 1);  // "Create new"
  EXPECT_TRUE(model.controls.paletteFromFile);
  EXPECT_EQ(model.controls.paletteName, "my pal.pal");
  EXPECT_EQ(model.encode(), " /n3 /&\"my pal.pal\" /z102");
  model.decode(" /z100");
  EXPECT_EQ(model.controls.scalingType, 1);
  EXPECT_FALSE(model.controls.colours256);
}

// Choosing GIF turns video and 256 colours on and audio off, and the name follows the type. When
// the input is itself a .gif the proposal gets New_ in front; going back to Default drops it and
// proposes .avi again.
TEST_F(Converter, GifOutputChecksVideoAnd256ColoursAndProposesAGifName) {
  ConverterModel clip = opened("clip.mov");
  EXPECT_EQ(clip.output, "clip.avi");
  EXPECT_EQ(clip.caption(), "Movra Converter - clip.mov ...");
  clip.chooseOutputType(OutputType::Gif);
  EXPECT_TRUE(clip.controls.video);
  EXPECT_TRUE(clip.controls.colours256);
  EXPECT_FALSE(clip.controls.audio);
  EXPECT_EQ(clip.output, "clip.gif");
  EXPECT_EQ(clip.encode(), " /n-1 /z1");

  ConverterModel gif = opened("clip.gif");
  gif.chooseOutputType(OutputType::Gif);
  EXPECT_EQ(gif.output, "New_clip.gif");
  // Back to Default: the "New_" goes and the name follows the kind again.
  gif.chooseOutputType(OutputType::Default);
  EXPECT_EQ(gif.output, "clip.avi");
}

// Flipping video off leaves audio only: kind 4, a .wav name, /v in the switches, and only the
// audio controls enabled.
TEST_F(Converter, AudioWithoutVideoProposesAWavAndWritesNoVideo) {
  ConverterModel model = opened("clip.mov");
  model.setVideo(!model.controls.video);
  EXPECT_EQ(model.outputKind(), 4);
  EXPECT_EQ(model.output, "clip.wav");
  EXPECT_NE(model.encode().find(" /v"), std::string::npos);
  EXPECT_FALSE(model.videoControlsEnabled());
  EXPECT_TRUE(model.audioControlsEnabled());
}

// Each case picks a type, then clicks one box through a member pointer. A click the type does not
// allow, such as video off for AVI or audio on for FLC or PNG, drops back to Default; one that
// agrees, such as audio off for AVI or WAV, keeps the type.
TEST_F(Converter, AClickThatContradictsTheTypeReturnsItToDefault) {
  struct Case {
    OutputType type;
    void (ConverterModel::*set)(bool);
    bool on;
    OutputType after;
  };
  const Case cases[] = {
      {OutputType::Avi, &ConverterModel::setVideo, false, OutputType::Default},
      {OutputType::Avi, &ConverterModel::setAudio, false, OutputType::Avi},
      {OutputType::Flc, &ConverterModel::setAudio, true, OutputType::Default},
      {OutputType::Png, &ConverterModel::setAudio, true, OutputType::Default},
      {OutputType::Wav, &ConverterModel::setAudio, false, OutputType::Wav},
      {OutputType::Flc, &ConverterModel::setColours256, false, OutputType::Default},
      {OutputType::Gif, &ConverterModel::setColours256, false, OutputType::Default},
      {OutputType::Png, &ConverterModel::setColours256, true, OutputType::Png},
  };
  for (const Case& c : cases) {
    ConverterModel model = opened("clip.mov");
    model.chooseOutputType(c.type);
    (model.*c.set)(c.on);
    EXPECT_EQ(model.outputType(), c.after) << static_cast<int>(c.type);
  }
}

// The palette controls need both video and 256 colours; the name box also needs paletteFromFile,
// and loses it again when video goes off.
TEST_F(Converter, PaletteControlsFollowVideo256ColoursAndFile) {
  ConverterModel model = opened("clip.mov");
  EXPECT_FALSE(model.paletteControlsEnabled());
  model.setColours256(!model.controls.colours256);
  EXPECT_TRUE(model.paletteControlsEnabled());
  EXPECT_FALSE(model.paletteNameEnabled());
  model.controls.paletteFromFile = true;
  EXPECT_TRUE(model.paletteNameEnabled());
  model.setVideo(!model.controls.video);
  EXPECT_FALSE(model.paletteControlsEnabled());
  EXPECT_FALSE(model.paletteNameEnabled());
}

// stored holds /n-1 before open, so the model starts from it. The output frames has no extension
// and gets .avi even with JPEG chosen; run stores the switches unchanged and starts the tool in
// the test folder.
TEST_F(Converter, RunAppendsAviStoresTheSwitchesAndStartsTheConverter) {
  stored = " /n-1";
  ConverterModel model = opened("my clip.mov");
  model.chooseOutputType(OutputType::Jpeg);
  model.output = "frames";
  ASSERT_TRUE(model.run(services));
  EXPECT_EQ(stored, " /n-1");
  EXPECT_EQ(commandLines(),
            std::vector<std::string>{"/zet/MovraConv.EXE \"my clip.mov\" \"frames.avi\"  /n-1 /#77"});
  EXPECT_EQ(starter.starts[0].workingFolder, path());
}

// Each refusal stops its button before anything runs: a blank output on run, a palette name
// holding a quote on the batch button, each with its own box; nothing is started or sent.
TEST_F(Converter, RefusesAnEmptyOutputAndANameWithAQuote) {
  ConverterModel model = opened("clip.mov");
  model.output = " ";
  EXPECT_FALSE(model.run(services));
  model.output = "clip.avi";
  model.controls.paletteFromFile = true;
  model.controls.paletteName = "a\"b.pal";
  EXPECT_FALSE(model.sendBatch(services));
  ASSERT_EQ(boxes.texts().size(), 2u);
  EXPECT_EQ(boxes.texts()[0], kNoConverterOutput);
  EXPECT_EQ(boxes.texts()[1], nameRefusal("a\"b.pal"));
  EXPECT_TRUE(starter.starts.empty());
  EXPECT_TRUE(channel.texts.empty());
}

// Flipping audio off writes /n-1; the batch button stores it as well as sending the cd line and
// one text.
TEST_F(Converter, BatchOfOneInputSendsItsTextAfterTheFolder) {
  ConverterModel model = opened("my clip.mov");
  model.setAudio(!model.controls.audio);
  ASSERT_TRUE(model.sendBatch(services));
  EXPECT_EQ(channel.texts,
            (std::vector<std::string>{"cd " + path(), "MovraConv \"my clip.mov\" \"my clip.avi\"  /n-1"}));
  EXPECT_EQ(stored, " /n-1");
}

// With Yes queued and two names the model is in batch mode: the output box holds the folder and
// run is off and refused. GIF leaves the folder in place and gives each text a .gif output and
// /z1; after browsing to another folder, outputs are prefixed with it.
TEST_F(Converter, BatchModeNamesEachOutputInTheFolderWithTheCurrentKind) {
  boxes.answers = {BoxAnswer::Yes};
  ConverterModel model = opened("\"a.mov\" \"b b.mov\"");
  ASSERT_TRUE(model.batchMode());
  EXPECT_FALSE(model.runEnabled());
  EXPECT_EQ(model.output, path());
  EXPECT_EQ(model.outputGroupTitle(), kOutputFolderGroup);
  EXPECT_FALSE(model.run(services));
  model.chooseOutputType(OutputType::Gif);
  EXPECT_EQ(model.output, path());
  ASSERT_TRUE(model.sendBatch(services));
  EXPECT_EQ(channel.texts, (std::vector<std::string>{"cd " + path(), "MovraConv a.mov a.gif  /n-1 /z1",
                                                           "MovraConv \"b b.mov\" \"b b.gif\"  /n-1 /z1"}));

  choosers.answer = "/elsewhere";
  model.browseOutput(choosers);
  EXPECT_EQ(choosers.calls.back().title, kChooseOutputFolder);
  channel.texts.clear();
  ASSERT_TRUE(model.sendBatch(services));
  EXPECT_EQ(channel.texts[1], "MovraConv a.mov /elsewhere/a.gif  /n-1 /z1");
}

// The chooser proposes the input's stem without extension, with kind 10 for TIFF, and its answer
// is taken as given.
TEST_F(Converter, BrowseOffersTheNameWithoutExtensionUnderTheCurrentKind) {
  ConverterModel model = opened("clip.mov");
  model.chooseOutputType(OutputType::Tiff);
  choosers.answer = "shots.tif";
  model.browseOutput(choosers);
  ASSERT_EQ(choosers.calls.size(), 1u);
  EXPECT_EQ(choosers.calls[0].proposed, "clip");
  EXPECT_EQ(choosers.calls[0].kindOrFilter, 10);
  EXPECT_EQ(choosers.calls[0].title, "Choose the output filename...");
  EXPECT_EQ(model.output, "shots.tif");
}

// defaults() resets and stores the switches but keeps the chosen type, so BMP stays and overwrite
// goes off. cancel() still stores the current switches, here just /o.
TEST_F(Converter, CancelStoresAndDefaultsKeepTheType) {
  stored = " /o /n-1";
  ConverterModel model = opened("clip.mov");
  model.chooseOutputType(OutputType::Bmp);
  model.defaults();
  EXPECT_EQ(stored, "");
  EXPECT_EQ(model.outputType(), OutputType::Bmp);
  EXPECT_FALSE(model.controls.overwrite);
  model.controls.overwrite = true;
  model.cancel();
  EXPECT_EQ(stored, " /o");
}

}  // namespace
}  // namespace frontend::dialogs
