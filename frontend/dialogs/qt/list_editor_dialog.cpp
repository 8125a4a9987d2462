/*
 * Shows a ListEditor model as a list of lines plus three value boxes for the selected line, with
 * side buttons that act on the model. After every button or selection change, showModel rebuilds
 * the whole list and every box with their signals blocked, so rebuilding is never taken for a
 * user's edit. Typing in a box goes instead through boxEdited, which touches only the edited line.
 * Closing asks the model first and may leave the dialog open.
 */
#include "frontend/dialogs/qt/list_editor_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/model/version_check.h"

namespace frontend::dialogs {
namespace {

constexpr const char* kQuestionsPage = "movrafaq.htm";

}  // namespace

ListEditorDialog::ListEditorDialog(ListEditor& model, SitePages pages, MessageBoxes& boxes, QWidget* opener)
    : QDialog(opener), model_(model), pages_(std::move(pages)), boxes_(boxes) {
  setObjectName(QStringLiteral("LISTFILE"));
  auto* group = new QGroupBox(QStringLiteral(" List &file contents: "), this);
  // Control id 300; the width of 420 keeps the lines readable when the dialog is at its minimum
  // size.
  lines_ = withControlId(new QListWidget(group), 300);
  lines_->setMinimumWidth(420);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(lines_);
  // Qt reports -1 when no row is current, which becomes an empty selection; showModel then fills
  // the boxes with the newly selected line's values.
  connect(lines_, &QListWidget::currentRowChanged, this, [this](int row) {
    model_.select(row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
    showModel();
  });

  auto* valuesForm = new QFormLayout;
  // Each valueBox stores itself in values_ at its LineValue's index, where showModel and boxEdited
  // look it up.
  valuesForm->addRow(QStringLiteral("S&tart frame/ms:"), valueBox(LineValue::Start, 500));
  valuesForm->addRow(QStringLiteral("&End:"), valueBox(LineValue::End, 501));
  valuesForm->addRow(QStringLiteral("T&imes to loop:"), valueBox(LineValue::Loops, 502));
  groupLayout->addLayout(valuesForm);

  auto* side = new QVBoxLayout;
  auto* close = withControlId(new QPushButton(QStringLiteral("&Close"), this), 1);
  // Close goes through reject, as the close box does, so the model decides in both cases whether
  // the dialog closes.
  connect(close, &QPushButton::clicked, this, &ListEditorDialog::reject);
  side->addWidget(close);
  auto* saveAs = withControlId(new QPushButton(QStringLiteral("&Save As..."), this), 600);
  // Saving can change the model's caption and lines, and showModel takes up both.
  connect(saveAs, &QPushButton::clicked, this, [this] {
    model_.saveAs();
    showModel();
  });
  side->addWidget(saveAs);
  auto* help = withControlId(new QPushButton(QStringLiteral("&Help"), this), 601);
  connect(help, &QPushButton::clicked, this, [this] {
    openSitePage(pages_.siteAddress, helpPage(kListEditorHelpTopic), pages_.desktop, boxes_);
  });
  side->addWidget(help);
  side->addSpacing(12);
  // Each line button runs its model action and then showModel, so the list and the current row
  // follow model_.selected() after adding, removing or moving lines.
  side->addWidget(lineButton("&Add...", 602, [this] { model_.add(); }));
  side->addWidget(lineButton("&Remove", 603, [this] { model_.remove(); }));
  side->addWidget(lineButton("Du&plicate", 604, [this] { model_.duplicate(); }));
  side->addWidget(lineButton("Move &up", 605, [this] { model_.moveUp(); }));
  side->addWidget(lineButton("Move &down", 606, [this] { model_.moveDown(); }));
  side->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(side);
  showModel();
  centreOver(this, opener);
}

QLineEdit* ListEditorDialog::valueBox(LineValue value, int controlId) {
  QLineEdit* box = withControlId(new QLineEdit(this), controlId);
  // The enum value is used as an array index, so every LineValue must lie below kLineValues.
  values_[static_cast<std::size_t>(value)] = box;
  connect(box, &QLineEdit::textEdited, this, [this, value](const QString& text) { boxEdited(value, text); });
  return box;
}

QPushButton* ListEditorDialog::lineButton(const char* label, int controlId, std::function<void()> action) {
  auto* button = withControlId(new QPushButton(QString::fromUtf8(label), this), controlId);
  connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
    action();
    showModel();
  });
  return button;
}

// Only the edited line changes: showing every box again would move the
// cursor of the box being typed in.
void ListEditorDialog::boxEdited(LineValue value, const QString& text) {
  QLineEdit* box = values_[static_cast<std::size_t>(value)];
  // A refused value puts the model's text back and steps the cursor back one place: typing a
  // refused character at position 3 leaves the cursor at 4, which becomes 3 again, and at 0 it
  // stays 0.
  if (!model_.setBox(value, text.toStdString())) {
    const QSignalBlocker quiet(box);
    const int cursor = box->cursorPosition();
    box->setText(QString::fromStdString(model_.boxes()[static_cast<std::size_t>(value)]));
    box->setCursorPosition(std::max(0, cursor - 1));
    return;
  }
  // An accepted value redraws only the selected line's item from model_.lines(); with nothing
  // selected the list is left as it is.
  if (const auto line = model_.selected()) {
    lines_->item(static_cast<int>(*line))->setText(QString::fromStdString(model_.lines()[*line]));
  }
}

void ListEditorDialog::showModel() {
  setWindowTitle(QString::fromStdString(model_.caption()));
  {
    const QSignalBlocker quiet(lines_);
    lines_->clear();
    for (const std::string& line : model_.lines()) lines_->addItem(QString::fromStdString(line));
    // -1 clears the current row when the model has no selection; the blocker keeps this from
    // reaching the model's select.
    lines_->setCurrentRow(model_.selected() ? static_cast<int>(*model_.selected()) : -1);
  }
  for (std::size_t value = 0; value < kLineValues; ++value) {
    const QSignalBlocker quiet(values_[value]);
    values_[value]->setText(QString::fromStdString(model_.boxes()[value]));
  }
}

void ListEditorDialog::reject() {
  // showModel runs whether or not the model lets the dialog close, so whatever close() changed is
  // shown even when the dialog stays open.
  const bool closes = model_.close();
  showModel();
  if (closes) QDialog::reject();
}

}  // namespace frontend::dialogs
