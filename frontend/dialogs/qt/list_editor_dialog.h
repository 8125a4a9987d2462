// The list file editor's dialog (LISTFILE) over its model. The model decides
// every line and value; the dialog shows them again after each button, with
// the widgets' signals blocked so that showing is never taken for typing.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <array>
#include <functional>

#include "frontend/dialogs/model/list_editor.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

// The help topic code of the editor's help page.
inline constexpr const char* kListEditorHelpTopic = "list";

class ListEditorDialog final : public QDialog {
 public:
  ListEditorDialog(ListEditor& model, SitePages pages, MessageBoxes& boxes, QWidget* opener);

  // "&Close" and the close box: the model may keep the dialog open.
  void reject() override;

 private:
  QLineEdit* valueBox(LineValue value, int controlId);
  QPushButton* lineButton(const char* label, int controlId, std::function<void()> action);
  void boxEdited(LineValue value, const QString& text);
  void showModel();

  ListEditor& model_;
  SitePages pages_;
  MessageBoxes& boxes_;
  QListWidget* lines_ = nullptr;
  std::array<QLineEdit*, kLineValues> values_{};
};

}  // namespace frontend::dialogs
