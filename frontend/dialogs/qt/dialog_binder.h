// Binds a dialog's widgets to the plain fields of its model: each widget
// writes the model as the user changes it, and refresh() shows the model
// again (values, checks, enabling) with the widgets' signals blocked, so
// that the model alone decides what the dialog shows.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "frontend/dialogs/model/dialog_common.h"
#include "frontend/qt/widget_names.h"

namespace frontend::dialogs {

class DialogBinder {
 public:
  explicit DialogBinder(QDialog* dialog) : dialog_(dialog) {}

  // After every change the model is shown again.
  QLineEdit* text(std::string& value);
  // Digits, a leading minus, '.' and ';' only; wide enough for a seven-digit
  // rate even in a dialog squeezed to its minimum size.
  QLineEdit* number(std::string& value);
  QPlainTextEdit* plainText(std::string& value);
  QCheckBox* check(const char* label, bool& value);
  // A radio button whose state the model decides: clicking it calls `click`.
  QRadioButton* radio(const char* label, std::function<bool()> isOn, std::function<void()> click);
  // One member of an exclusive group that may be empty.
  QRadioButton* groupMember(const char* label, ExclusiveGroup& group, int index);
  QComboBox* list(const std::vector<const char*>& entries, int& index);
  // The model is shown again after `pressed`, which may change it other
  // than through a bound widget (a chooser, "&Defaults").
  QPushButton* button(const char* label, std::function<void()> pressed);
  // The widget is enabled while `condition` holds.
  void enableWhen(QWidget* widget, std::function<bool()> condition);
  // Called after the model changed other than through a bound widget.
  void refresh();

 private:
  template <typename Widget>
  Widget* bound(Widget* widget, std::function<void(Widget*)> show);

  QDialog* dialog_;
  std::vector<std::function<void()>> shows_;
};

// Sized to its layout as far as the screen allows and centred over the
// window that opened it, kept on that screen.
void centreOver(QDialog* dialog, QWidget* opener);

}  // namespace frontend::dialogs
