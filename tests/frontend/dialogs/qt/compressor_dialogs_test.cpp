// The compressor dialogs offscreen: controls found by controlId or role,
// radios of a pair clicked twice, enabling followed, the buttons pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include "frontend/dialogs/qt/movra_compressor_dialog.h"
#include "frontend/dialogs/qt/pelko_compressor_dialog.h"
#include "tests/frontend/dialogs/model/dialog_fakes.h"
#include "tests/frontend/dialogs/qt/offscreen_dialog_test.h"

namespace frontend::dialogs {
namespace {

using frontend::testing::control;
using frontend::testing::role;

// Adds a recording desktop and a SitePages over it to DialogFixture, so the dialogs have help
// pages to open.
struct QtDialogFixture : testing::DialogFixture {
  testing::RecordingDesktop desktop;
  SitePages help{desktop, ""};
};

// The stored switches " /;10 /d75" seed the dialog. Running the job rewrites them in a fixed
// order: /d first, then the added /m3.0 /l-1 /p8, with /;10 moved to the end. The same switches
// then go into the command line.
TEST(CompressorDialogs, MovraRadiosOfAPairEmptyAndTheRunButtonStarts) {
  QtDialogFixture fixture;
  std::string stored = " /;10 /d75";
  MovraCompressorModel model(
      *CompressorJob::open(kMovraCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes), &stored);
  MovraCompressorDialog dialog(model, fixture.services, fixture.help, nullptr);
  // The title is the product name, a dash, the input file name, and then " ...".
  EXPECT_EQ(dialog.windowTitle(), "Movra Compressor - clip.avi ...");
  // The /d75 switch from the stored text shows up here as the number 75 in box 507.
  EXPECT_EQ(control<QLineEdit>(&dialog, 507)->text(), "75");
  EXPECT_FALSE(control<QLineEdit>(&dialog, 506)->isEnabled());

  // The oddLines radio starts checked. Clicking it clears it and leaves evenLines clear too, so
  // neither of the pair is checked. A second click checks it again, so each radio of the pair
  // toggles like a check box.
  auto* odd = role<QRadioButton>(&dialog, "oddLines");
  EXPECT_TRUE(odd->isChecked());
  odd->click();
  EXPECT_FALSE(odd->isChecked());
  EXPECT_FALSE(role<QRadioButton>(&dialog, "evenLines")->isChecked());
  odd->click();
  EXPECT_TRUE(odd->isChecked());

  // One click on the audio check box disables both box 511 and the 16-bit stereo format radio.
  role<QCheckBox>(&dialog, "audio")->click();
  EXPECT_FALSE(control<QLineEdit>(&dialog, 511)->isEnabled());
  EXPECT_FALSE(role<QRadioButton>(&dialog, "format16Stereo")->isEnabled());

  // Button 1 runs the job: the dialog is accepted, the switches are stored, and one program is
  // started.
  control<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(stored, " /d75 /m3.0 /l-1 /p8 /;10");
  // The line is the program path, the input, the output (the input name with .mvr), two spaces,
  // the switches, two spaces, and /#77.
  EXPECT_EQ(fixture.commandLines(),
            std::vector<std::string>{"/zet/Movra.EXE clip.avi clip.mvr  /d75 /m3.0 /l-1 /p8 /;10  /#77"});
}

// Button 600 rewrites the stored text and reloads the controls from it. The close box also stores
// the switches but starts nothing.
TEST(CompressorDialogs, PelkoDefaultsLosslessAndTheCloseBoxStores) {
  QtDialogFixture fixture;
  std::string stored = " /n60 /p1";
  PelkoCompressorModel model(
      *CompressorJob::open(kPelkoCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes), &stored);
  PelkoCompressorDialog dialog(model, fixture.services, fixture.help, nullptr);
  EXPECT_TRUE(role<QRadioButton>(&dialog, "interlaced")->isChecked());
  // Stored becomes "/l104" as soon as the button is pressed, before the dialog closes. The
  // controls then follow it: interlaced clears, movraAudio checks, and box 506 reads 250000.
  control<QPushButton>(&dialog, 600)->click();
  EXPECT_EQ(stored, "/l104");
  EXPECT_FALSE(role<QRadioButton>(&dialog, "interlaced")->isChecked());
  EXPECT_TRUE(role<QCheckBox>(&dialog, "movraAudio")->isChecked());
  EXPECT_EQ(control<QLineEdit>(&dialog, 506)->text(), "250000");

  // Choosing the lossless radio disables the three number boxes 506, 507 and 585 together.
  role<QRadioButton>(&dialog, "losslesslyRadio")->click();
  EXPECT_FALSE(control<QLineEdit>(&dialog, 506)->isEnabled());
  EXPECT_FALSE(control<QLineEdit>(&dialog, 507)->isEnabled());
  EXPECT_FALSE(control<QLineEdit>(&dialog, 585)->isEnabled());
  role<QPushButton>(&dialog, "help")->click();
  // Help has no site to open here, so it shows an information box instead of opening the desktop.
  EXPECT_EQ(fixture.boxes.texts(), std::vector<std::string>{"No web site is configured for Zet Video Tools."});
  // Closing through the close box, not a button, still writes the full switch text.
  dialog.show();
  dialog.close();
  EXPECT_EQ(stored, " /n0 /m3.0 /l104 /v8");
  EXPECT_TRUE(fixture.starter.starts.empty());
}

// Number boxes drop characters that could begin a new switch. Typing "-1 /o;2.5" loses the blank,
// the slash and the 'o', but keeps the minus, the digits, ';' and '.', leaving "-1;2.5".
TEST(CompressorDialogs, NumberBoxesRefuseWhatWouldStartASwitch) {
  QtDialogFixture fixture;
  std::string stored;
  MovraCompressorModel model(
      *CompressorJob::open(kMovraCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes), &stored);
  MovraCompressorDialog dialog(model, fixture.services, fixture.help, nullptr);
  QLineEdit* preview = control<QLineEdit>(&dialog, 508);
  preview->clear();
  QTest::keyClicks(preview, "-1 /o;2.5");
  EXPECT_EQ(model.controls.preview, "-1;2.5");
}

// Two quoted inputs put the job into batch mode. The output box then holds a folder, Run is
// disabled, and only button 620 sends work.
TEST(CompressorDialogs, BatchModeShowsAFolderAndOnlyBatchWorks) {
  QtDialogFixture fixture;
  // A Yes is queued for the first question shown. RecordingBoxes answers No to any question beyond
  // the queue.
  fixture.boxes.answers = {BoxAnswer::Yes};
  std::string stored;
  MovraCompressorModel model(
      *CompressorJob::open(kMovraCompressorProgram, "\"a.avi\" \"b.avi\"", fixture.place, fixture.files, fixture.boxes),
      &stored);
  MovraCompressorDialog dialog(model, fixture.services, fixture.help, nullptr);
  EXPECT_EQ(role<QGroupBox>(&dialog, "outputGroup")->title(), " &Output directory info: ");
  EXPECT_EQ(role<QLineEdit>(&dialog, "output")->text(), "/films");
  EXPECT_FALSE(control<QPushButton>(&dialog, 1)->isEnabled());
  control<QPushButton>(&dialog, 620)->click();
  // The batch editor gets "cd" to the folder, then one line per input. Each line names the program
  // without its path, the input, its .mvr output and the batch defaults.
  EXPECT_EQ(fixture.channel.texts, (std::vector<std::string>{"cd /films", "Movra a.avi a.mvr  /d400000 /m3.0 /l4 /p8",
                                                             "Movra b.avi b.mvr  /d400000 /m3.0 /l4 /p8"}));
}

}  // namespace
}  // namespace frontend::dialogs
