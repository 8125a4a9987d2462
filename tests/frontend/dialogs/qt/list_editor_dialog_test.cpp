// The list file editor's dialog offscreen: controls found by controlId,
// typing into a value box edits the selected line, the buttons move lines,
// and the close box asks before losing changes.
#include "frontend/dialogs/qt/list_editor_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include "tests/frontend/dialogs/model/dialog_fakes.h"
#include "tests/frontend/dialogs/qt/offscreen_dialog_test.h"

namespace frontend::dialogs {
namespace {

using frontend::testing::control;

struct EditorDialogFixture {
  testing::RecordingBoxes boxes;
  testing::AnsweringChoosers choosers;
  testing::SetFileProbe files;
  testing::RecordingDesktop desktop;
  ListEditor model{"/films", boxes, choosers, files};
};

TEST(ListEditorDialog, BoxesEditTheSelectedLineAndButtonsMoveIt) {
  EditorDialogFixture f;
  f.model.open("\"a.avi\" \"clip.avi\"");
  ListEditorDialog dialog(f.model, {f.desktop, ""}, f.boxes, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "List file editor - Untitled.lst");
  auto* lines = control<QListWidget>(&dialog, 300);
  ASSERT_EQ(lines->count(), 2);
  lines->setCurrentRow(1);
  QTest::keyClicks(control<QLineEdit>(&dialog, 502), "2");
  QTest::keyClicks(control<QLineEdit>(&dialog, 500), "1 0");  // the blank is refused
  EXPECT_EQ(lines->item(1)->text(), "clip.avi /S10 /L2");
  EXPECT_EQ(control<QLineEdit>(&dialog, 500)->text(), "10");

  QTest::mouseClick(control<QPushButton>(&dialog, 605), Qt::LeftButton);
  EXPECT_EQ(lines->item(0)->text(), "clip.avi /S10 /L2");
  EXPECT_EQ(lines->currentRow(), 0);
  lines->setCurrentRow(1);
  EXPECT_EQ(control<QLineEdit>(&dialog, 500)->text(), "");
  EXPECT_EQ(f.model.lines()[0], "clip.avi /S10 /L2");  // showing a line's values is not typing
}

TEST(ListEditorDialog, CloseAsksAndCancelKeepsTheDialogOpen) {
  EditorDialogFixture f;
  f.model.open("a.avi");
  ListEditorDialog dialog(f.model, {f.desktop, ""}, f.boxes, nullptr);
  dialog.show();
  f.boxes.answers = {BoxAnswer::Cancel};
  QTest::mouseClick(control<QPushButton>(&dialog, 1), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  f.boxes.answers = {BoxAnswer::No};
  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(f.boxes.shown.size(), 2u);
}

}  // namespace
}  // namespace frontend::dialogs
