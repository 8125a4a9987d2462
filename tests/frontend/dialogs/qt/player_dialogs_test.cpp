// The player dialogs and the exe maker offscreen: controls found by
// controlId or role, the lists and enabling, the buttons pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "frontend/dialogs/qt/exe_maker_dialog.h"
#include "frontend/dialogs/qt/movra_player_dialog.h"
#include "frontend/dialogs/qt/pelko_player_dialog.h"
#include "tests/frontend/dialogs/model/dialog_fakes.h"
#include "tests/frontend/dialogs/qt/offscreen_dialog_test.h"

namespace frontend::dialogs {
namespace {

using frontend::testing::control;
using frontend::testing::role;

// The player dialogs are handed this ExeMakerOpening, built from the fixture's services, places
// and memory, with pages over the recording desktop. The exe maker test takes its pages.
struct QtFixture : frontend::testing::DialogFixture {
  frontend::testing::RecordingDesktop desktop;
  ExeMakerMemory memory;
  ExeMakerOpening opening{services, {desktop, ""}, place, memory};
};

// Combo 510 stays disabled until combo 509 reaches index 8, and the loop box follows the loop
// check. Play starts the player, stores the switches and keeps the dialog open.
TEST(MovraPlayerDialog, ListsEnableTheDepthAndPlayStaysOpen) {
  QtFixture fixture;
  std::string stored = " /a102";
  MovraPlayerModel model("\"a.exe|3000\"", &stored, fixture.place);
  MovraPlayerDialog dialog(model, fixture.opening, "", nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Movra Player - a.exe ...");
  EXPECT_EQ(control<QComboBox>(&dialog, 509)->count(), 14);
  EXPECT_EQ(control<QComboBox>(&dialog, 511)->count(), 11);
  EXPECT_EQ(control<QComboBox>(&dialog, 537)->currentText(), "2x height interlaced");
  QComboBox* depth = control<QComboBox>(&dialog, 510);
  EXPECT_FALSE(depth->isEnabled());
  control<QComboBox>(&dialog, 509)->setCurrentIndex(8);
  EXPECT_TRUE(depth->isEnabled());

  QLineEdit* loop = control<QLineEdit>(&dialog, 501);
  EXPECT_FALSE(loop->isEnabled());
  role<QCheckBox>(&dialog, "loop")->click();
  EXPECT_TRUE(loop->isEnabled());
  // The windowStyle radios are exclusive, unlike the compressor pairs: choosing style 2 clears
  // style 0.
  role<QRadioButton>(&dialog, "windowStyle2")->click();
  EXPECT_FALSE(role<QRadioButton>(&dialog, "windowStyle0")->isChecked());

  control<QPushButton>(&dialog, 1)->click();
  // The list "a.exe|3000" is passed as it stands, with the switches after it. The stored text
  // below gains /l and /i2 after the loop check and window style 2.
  EXPECT_EQ(fixture.commandLines(),
            std::vector<std::string>{"/zet/MovraPlay.exe  \"a.exe|3000\"   /l /i2 /a102 /d8 /#77 "});
  EXPECT_EQ(dialog.result(), QDialog::Rejected);  // not closed by playing
  EXPECT_EQ(stored, " /l /i2 /a102 /d8");
}

// The stored " /v387 /i1103" selects the list entries, window style 1 and the hide cursor check.
TEST(PelkoPlayerDialog, ListsAndCancelStoring) {
  QtFixture fixture;
  std::string stored = " /v387 /i1103";
  PelkoPlayerModel model("old.plk", &stored, fixture.place);
  PelkoPlayerDialog dialog(model, fixture.opening, "", nullptr);
  EXPECT_EQ(control<QComboBox>(&dialog, 511)->currentText(), "Standard DIBs");
  EXPECT_EQ(control<QComboBox>(&dialog, 533)->currentText(), "Doubled pixels");
  EXPECT_EQ(control<QComboBox>(&dialog, 532)->count(), 3);
  EXPECT_EQ(control<QComboBox>(&dialog, 509)->count(), 5);
  EXPECT_EQ(control<QComboBox>(&dialog, 537)->count(), 4);
  EXPECT_TRUE(role<QRadioButton>(&dialog, "windowStyle1")->isChecked());
  EXPECT_TRUE(role<QCheckBox>(&dialog, "hideCursor")->isChecked());
  role<QRadioButton>(&dialog, "windowStyle3")->click();
  // Cancel still stores. Picking window style 3 turns /i1103 into /i1104, and /i is written before
  // /v.
  control<QPushButton>(&dialog, 2)->click();
  EXPECT_EQ(stored, " /i1104 /v387");
}

// Opened for a Movra player, the exe maker offers only the first system. Its input box shows the
// file without the "|3000" suffix.
TEST(ExeMakerDialog, FromAMovraPlayerOnlyTheFirstSystemAndCompile) {
  QtFixture fixture;
  ExeMakerModel model({PlayerKind::Movra, "a.exe|3000", " /l"}, fixture.place, fixture.memory);
  ASSERT_TRUE(model.open(fixture.boxes));
  ExeMakerDialog dialog(model, fixture.services, fixture.opening.pages, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Zet Video to EXE Compiler...");
  EXPECT_EQ(control<QLineEdit>(&dialog, 500)->text(), "a.exe");
  EXPECT_TRUE(role<QRadioButton>(&dialog, "system0")->isChecked());
  EXPECT_FALSE(role<QRadioButton>(&dialog, "system1")->isEnabled());
  EXPECT_FALSE(role<QRadioButton>(&dialog, "system2")->isEnabled());
  role<QLineEdit>(&dialog, "output")->setText("prog");
  // setText() does not emit textEdited, so the signal is raised by hand to make the dialog take
  // the new name.
  role<QLineEdit>(&dialog, "output")->textEdited("prog");
  control<QPushButton>(&dialog, 1)->click();
  // The compiler gets the quoted player path, the output with .exe added, and the player switches
  // trimmed and quoted. Then comes /#77, and the input file last.
  EXPECT_EQ(fixture.commandLines(),
            std::vector<std::string>{"/zet/ZET2EXE.EXE \"/zet/MovraPlay.exe\" \"prog.exe\" \"/l\"  /#77 a.exe"});
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace frontend::dialogs
