/*
 * Builds a throwaway menu of checkable entries, each holding its index as data, and runs it
 * modally; the chosen entry's index comes back, or none when the menu closes without a choice.
 */
#include "frontend/dialogs/qt/choice_menu.h"

#include <QMenu>

namespace frontend::dialogs {

std::optional<int> chooseAtButton(QPushButton* button, const std::vector<std::string>& entries, int current) {
  QMenu menu(button);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QAction* action = menu.addAction(QString::fromStdString(entries[i]));
    action->setCheckable(true);
    action->setChecked(static_cast<int>(i) == current);
    action->setData(static_cast<int>(i));
  }
  // The menu opens at the button's lower-left corner, mapped to screen coordinates.
  QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
  if (!chosen) return std::nullopt;
  return chosen->data().toInt();
}

}  // namespace frontend::dialogs
