/*
 * Builds rows of controls shared by several tool dialogs, each control bound through the binder
 * and named by a role or a control id.
 */
#include "frontend/dialogs/qt/control_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <iterator>
#include <vector>

#include "frontend/dialogs/qt/choice_menu.h"

namespace frontend::dialogs {

int addNumberRows(QGridLayout* grid, int row, DialogBinder& binder, QWidget* parent,
                  std::initializer_list<NumberRow> rows) {
  // One row per entry, label in column 0 and box in column 1: starting at row 3, five entries fill
  // rows 3 to 7 and 8 is answered.
  for (const NumberRow& number : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(number.label), parent), row, 0);
    grid->addWidget(withRole(binder.number(*number.value), number.role), row++, 1);
  }
  return row;
}

QLayout* deinterlaceRow(DialogBinder& binder, bool& denoise, Deinterlace& deinterlace) {
  auto* line = new QHBoxLayout;
  line->addWidget(withRole(binder.check("De-noise:", denoise), "denoise"));
  line->addWidget(withRole(binder.groupMember("Even lines", deinterlace.lines, Deinterlace::kEven), "evenLines"));
  line->addWidget(withRole(binder.groupMember("Odd lines", deinterlace.lines, Deinterlace::kOdd), "oddLines"));
  line->addWidget(withRole(binder.check("Blended", deinterlace.blended), "blended"));
  return line;
}

QPushButton* scalingTypeButton(DialogBinder& binder, int& scalingType) {
  // The binder's own action is empty; the menu comes from a second clicked connection whose
  // context is the button, so it lives as long as the button. `scalingType` is captured by
  // reference and must outlive the button.
  QPushButton* button = withControlId(binder.button("Scaling type...", [] {}), 575);
  QObject::connect(button, &QPushButton::clicked, button, [button, &scalingType] {
    const std::vector<std::string> entries(std::begin(kScalingTypes), std::end(kScalingTypes));
    // A closed menu leaves the type as it was; otherwise the chosen entry's index becomes the
    // type.
    if (const auto chosen = chooseAtButton(button, entries, scalingType)) scalingType = *chosen;
  });
  return button;
}

}  // namespace frontend::dialogs
