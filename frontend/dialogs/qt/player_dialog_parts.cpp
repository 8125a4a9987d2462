/*
 * Free functions that build the player dialogs' shared groups. Each one creates a group box under
 * the given parent and binds its controls, through the DialogBinder, to fields it receives by
 * reference, so those fields must outlive the dialog.
 */
#include "frontend/dialogs/qt/player_dialog_parts.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>


namespace frontend::dialogs {

void addCheckedBox(QGridLayout* grid, int row, DialogBinder& binder, const char* label, CheckedBox& value,
                   int controlId, const char* role) {
  // The check goes in column 0 and its number box in column 1 of the same row.
  grid->addWidget(withRole(binder.check(label, value.on), role), row, 0);
  QLineEdit* box = withControlId(binder.number(value.text), controlId);
  // enableWhen only switches the box's enabled state from value.on.
  binder.enableWhen(box, [&value] { return value.on; });
  grid->addWidget(box, row, 1);
}

QWidget* readingGroup(QWidget* parent, DialogBinder& binder, std::initializer_list<NumberRow> boxes) {
  auto* group = withRole(new QGroupBox(parent), "readingGroup");
  // The grid is created on the group. The row that addNumberRows returns is not needed, because
  // the group has no further rows.
  addNumberRows(new QGridLayout(group), 0, binder, group, boxes);
  return group;
}

QWidget* disableGroup(QWidget* parent, DialogBinder& binder, bool& pause, bool& skip, bool& cancel) {
  auto* group = withRole(new QGroupBox(QStringLiteral(" Dis&able: "), parent), "disableGroup");
  auto* column = new QVBoxLayout(group);
  column->addWidget(withRole(binder.check("Pause (space bar)", pause), "disablePause"));
  column->addWidget(withRole(binder.check("Skip to next (period)", skip), "disableSkip"));
  column->addWidget(withRole(binder.check("Cancel (escape)", cancel), "disableCancel"));
  return group;
}

QWidget* positionGroup(QWidget* parent, DialogBinder& binder, const ScreenPosition& position) {
  auto* group = withRole(new QGroupBox(parent), "positionGroup");
  auto* grid = new QGridLayout(group);
  // Each label is also the objectName of its box, so the roles are "Left", "Top", "Width" and
  // "Height".
  const std::pair<const char*, std::string*> boxes[] = {
      {"Left", &position.left}, {"Top", &position.top}, {"Width", &position.width}, {"Height", &position.height}};
  // After the loop, column is 4, so the note under the boxes spans all four columns.
  int column = 0;
  for (const auto& [text, value] : boxes) {
    grid->addWidget(new QLabel(QString::fromLatin1(text), group), 0, column);
    grid->addWidget(withRole(binder.number(*value), text), 1, column++);
  }
  grid->addWidget(new QLabel(QStringLiteral("Use negative numbers for scaling,\nfor example, use -2 to stretch by 2.\n"
                                            "Use -1 for maximum width or height."),
                             group),
                  2, 0, 1, column);
  return group;
}

QGroupBox* windowStyleGroup(QWidget* parent, DialogBinder& binder, std::span<const char* const> styles, int& chosen) {
  auto* group = withRole(new QGroupBox(QStringLiteral(" Window St&yle: "), parent), "windowStyleGroup");
  auto* column = new QVBoxLayout(group);
  // The radio at index i stands for style value i and writes it to chosen, which it holds by
  // reference. Its role is "windowStyle" plus the index, for example "windowStyle0".
  for (std::size_t index = 0; index < styles.size(); ++index) {
    const int style = static_cast<int>(index);
    column->addWidget(withRole(binder.radio(styles[index], [&chosen, style] { return chosen == style; },
                                            [&chosen, style] { chosen = style; }),
                               ("windowStyle" + std::to_string(index)).c_str()));
  }
  return group;
}

}  // namespace frontend::dialogs
