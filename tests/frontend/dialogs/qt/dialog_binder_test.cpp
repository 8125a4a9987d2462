// The binder's placement and number boxes offscreen: a large dialog opened
// by a window in the screen's corner stays on the screen at its preferred
// size, and a squeezed dialog still shows a whole data rate.
#include "frontend/dialogs/qt/dialog_binder.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "tests/frontend/dialogs/qt/offscreen_dialog_test.h"

namespace frontend::dialogs {
namespace {

// A child that asks for more than two thirds of the screen.
class RoomyPart final : public QWidget {
 public:
  explicit RoomyPart(QSize wanted) : wanted_(wanted) {}
  QSize sizeHint() const override { return wanted_; }

 private:
  QSize wanted_;
};

TEST(DialogPlacement, LargeDialogOverCornerWindowTakesItsSizeOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget opener;
  opener.setGeometry(screen.left(), screen.top(), 200, 100);
  QDialog dialog;
  const QSize wanted = screen.size() * 9 / 10;
  (new QVBoxLayout(&dialog))->addWidget(new RoomyPart(wanted));
  dialog.layout()->setContentsMargins(0, 0, 0, 0);
  centreOver(&dialog, &opener);
  EXPECT_EQ(dialog.size(), wanted);
  EXPECT_TRUE(screen.contains(dialog.geometry())) << dialog.x() << ',' << dialog.y();
}

TEST(DialogPlacement, DialogLargerThanTheScreenKeepsItsTitleBarOnIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget opener;
  opener.setGeometry(screen.left() + 10, screen.top() + 10, 200, 100);
  QDialog dialog;
  (new QVBoxLayout(&dialog))->addWidget(new RoomyPart(screen.size() * 2));
  centreOver(&dialog, &opener);
  EXPECT_EQ(dialog.pos(), screen.topLeft());
}

TEST(DialogBinder, SqueezedDialogShowsSevenDigitRateWhole) {
  QDialog dialog;
  DialogBinder binder(&dialog);
  std::string rate = "1500000";
  auto* grid = new QGridLayout(&dialog);
  grid->addWidget(new QLabel(QStringLiteral("Brightness % - from 0 (dark) to 100 (no change) and up (bright):")), 0, 0);
  QLineEdit* box = binder.number(rate);
  grid->addWidget(box, 0, 1);
  dialog.resize(dialog.minimumSizeHint());
  grid->activate();
  EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(box->text()));
}

}  // namespace
}  // namespace frontend::dialogs
