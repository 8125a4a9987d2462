// What the offscreen tests of the option dialogs share: one QApplication on
// the offscreen platform, and finding a dialog's controls by controlId or
// by role (objectName).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>

namespace frontend::testing {

// Never destroyed: Qt 6.4 takes its input devices down from an exit handler.
class OffscreenQtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "frontend_dialogs_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

inline const ::testing::Environment* const kOffscreenQtApplication =
    ::testing::AddGlobalTestEnvironment(new OffscreenQtApplication);

template <typename Widget>
Widget* control(QWidget* dialog, int controlId) {
  for (Widget* widget : dialog->findChildren<Widget*>()) {
    if (widget->property("controlId").toInt() == controlId) return widget;
  }
  ADD_FAILURE() << "no control " << controlId;
  return nullptr;
}

template <typename Widget>
Widget* role(QWidget* dialog, const char* name) {
  Widget* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

}  // namespace frontend::testing
