// zetinfo's window offscreen: the report in it, Copy putting the whole text
// on the clipboard and Close ending the window.
#include "tools/zetinfo/info_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace zet::info {
namespace {

TEST(InfoWindow, CopyPutsTheTextOnTheClipboardAndCloseEndsIt) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "info_window_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  const std::string text = "File:       /home/ann/s10/clip.mvr\n  Size:       32 x 16\n";
  InfoWindow window("clip.mvr - File information", text);
  EXPECT_EQ(window.windowTitle(), "clip.mvr - File information");
  const QPlainTextEdit* view = window.findChild<QPlainTextEdit*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->toPlainText().toStdString(), text);
  EXPECT_TRUE(view->isReadOnly());

  QGuiApplication::clipboard()->setText("before");
  window.copyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);

  QTimer::singleShot(0, window.closeButton(), &QPushButton::click);
  EXPECT_EQ(window.exec(), QDialog::Accepted);
}

}  // namespace
}  // namespace zet::info
