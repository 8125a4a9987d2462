// The converter and mixer dialogs offscreen: controls found by controlId or
// role, a radio clicked twice, check boxes driving the output name, the
// buttons pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include "frontend/dialogs/qt/converter_dialog.h"
#include "frontend/dialogs/qt/mixer_dialog.h"
#include "tests/frontend/dialogs/model/folder_dialog_fixture.h"
#include "tests/frontend/dialogs/qt/offscreen_dialog_test.h"

namespace frontend::dialogs {
namespace {

using frontend::testing::control;
using frontend::testing::role;

// Adds a recording desktop and SitePages to FolderDialogFixture for the converter and mixer
// dialogs.
struct QtFixture : frontend::testing::FolderDialogFixture {
  frontend::testing::RecordingDesktop desktop;
  SitePages pages{desktop, ""};
};

// The proposed output follows the input: clip.mov gives clip.avi. Clearing video turns it into
// clip.wav and disables contrast and box 585. Checking video again brings back clip.avi.
TEST(ConverterDialog, VideoBoxProposesAWavAndConvertStarts) {
  QtFixture fixture;
  std::string stored;
  ConverterModel model(&stored, fixture.place());
  ASSERT_TRUE(model.open("clip.mov", fixture.services));
  ConverterDialog dialog(model, fixture.services, fixture.pages, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Movra Converter - clip.mov ...");
  // This only checks that each controlId exists; control() adds a test failure for any id it
  // cannot find.
  for (int id : {1, 2, 575, 585, 600, 620}) control<QWidget>(&dialog, id);
  QLineEdit* output = role<QLineEdit>(&dialog, "output");
  EXPECT_EQ(output->text(), "clip.avi");

  role<QCheckBox>(&dialog, "video")->click();
  EXPECT_EQ(output->text(), "clip.wav");
  EXPECT_FALSE(role<QLineEdit>(&dialog, "contrast")->isEnabled());
  EXPECT_FALSE(control<QLineEdit>(&dialog, 585)->isEnabled());

  QRadioButton* odd = role<QRadioButton>(&dialog, "oddLines");
  role<QCheckBox>(&dialog, "video")->click();
  // Here oddLines starts clear, so the first click checks it and the second clears it again.
  odd->click();
  EXPECT_TRUE(odd->isChecked());
  odd->click();
  EXPECT_FALSE(odd->isChecked());
  EXPECT_EQ(output->text(), "clip.avi");
  // After typing into the output box, clicking a check box still leaves the output at "clip.avi".
  QTest::keyClicks(output, "x");
  role<QCheckBox>(&dialog, "denoise")->click();
  EXPECT_EQ(output->text(), "clip.avi");

  control<QPushButton>(&dialog, 1)->click();
  // A single conversion quotes both file names, unlike the unquoted names on the batch lines.
  EXPECT_EQ(fixture.commandLines(), std::vector<std::string>{"/zet/MovraConv.EXE \"clip.mov\" \"clip.avi\"  /~1 /#77"});
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The stored " /n-1" carries unchanged onto every batch line. The input start box is disabled in
// batch mode, as is Convert.
TEST(ConverterDialog, BatchModeDisablesConvertAndNamesTheFolderGroup) {
  QtFixture fixture;
  fixture.boxes.answers = {BoxAnswer::Yes};
  std::string stored = " /n-1";
  ConverterModel model(&stored, fixture.place());
  ASSERT_TRUE(model.open("\"a.mov\" \"b.mov\"", fixture.services));
  ConverterDialog dialog(model, fixture.services, fixture.pages, nullptr);
  EXPECT_FALSE(control<QPushButton>(&dialog, 1)->isEnabled());
  EXPECT_EQ(role<QGroupBox>(&dialog, "outputGroup")->title(), kOutputFolderGroup);
  EXPECT_FALSE(role<QLineEdit>(&dialog, "inputStart")->isEnabled());
  control<QPushButton>(&dialog, 620)->click();
  // The first text changes to the fixture's folder; each file then gets its own MovraConv line
  // with an .avi output.
  EXPECT_EQ(fixture.channel.texts,
            (std::vector<std::string>{"cd " + fixture.path(), "MovraConv a.mov a.avi  /n-1", "MovraConv b.mov b.avi  /n-1"}));
}

// old.plk is written with a PLK4 lead so open() has a real file. The title and the movraAudio
// check follow the Pelko kind and the stored "/l104".
TEST(MixerDialog, PelkoMixerShowsItsDifferencesAndCancelStores) {
  QtFixture fixture;
  fixture.write("old.plk", "PLK4....");
  std::string stored = "/l104";
  MixerModel model(MixerKind::Pelko, &stored, fixture.place());
  ASSERT_TRUE(model.open("old.plk", fixture.services));
  MixerDialog dialog(model, fixture.services, fixture.pages, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Pelko Audio Mixer - old.plk ...");
  EXPECT_TRUE(role<QCheckBox>(&dialog, "movraAudio")->isChecked());
  // Only buttons 1, 2, 600 and 620 are required here, fewer than the converter has.
  for (int id : {1, 2, 600, 620}) control<QWidget>(&dialog, id);

  // Mixing with no sound file only shows the error box; nothing is started and the dialog stays
  // open.
  control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(fixture.boxes.texts(),
            std::vector<std::string>{"No input sound filename and/or output Pelko filename chosen."});
  EXPECT_TRUE(fixture.starter.starts.empty());

  QLineEdit* sound = control<QLineEdit>(&dialog, 500);
  // Typing "-" into box 500 reaches model.sound.
  QTest::keyClicks(sound, "-");
  role<QCheckBox>(&dialog, "movraAudio")->click();
  // Cancel still stores. With movraAudio cleared, the stored "/l104" becomes " /l4".
  control<QPushButton>(&dialog, 2)->click();
  EXPECT_EQ(stored, " /l4");
  EXPECT_EQ(model.sound, "-");
}

// Opened on a video and a sound file, the Movra mixer puts song.wav into box 500. Mix names the
// output by putting "New_" in front of the video's name.
TEST(MixerDialog, MovraMixerTreatmentRadioEmptiesAndMixStarts) {
  QtFixture fixture;
  fixture.write("clip.mvr", "MVRi....");
  fixture.write("song.wav", "RIFF....WAVE");
  std::string stored;
  MixerModel model(MixerKind::Movra, &stored, fixture.place());
  ASSERT_TRUE(model.open("\"clip.mvr\" \"song.wav\"", fixture.services));
  MixerDialog dialog(model, fixture.services, fixture.pages, nullptr);
  EXPECT_EQ(control<QLineEdit>(&dialog, 500)->text(), "song.wav");
  QRadioButton* nonSound = role<QRadioButton>(&dialog, "treatAs4");
  EXPECT_EQ(nonSound->text(), "Mix as non-sound");
  // The treatAs4 radio toggles on each click, so /y5 is added to encode() and then removed again,
  // leaving " /l4".
  nonSound->click();
  EXPECT_EQ(model.encode(), " /l4 /y5");
  nonSound->click();
  EXPECT_EQ(model.encode(), " /l4");
  control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(fixture.commandLines(),
            std::vector<std::string>{"/zet/MovraMix.EXE \"clip.mvr\" \"song.wav\" \"New_clip.mvr\"  /l4 /#77"});
}

}  // namespace
}  // namespace frontend::dialogs
