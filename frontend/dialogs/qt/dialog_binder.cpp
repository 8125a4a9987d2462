#include "frontend/dialogs/qt/dialog_binder.h"

#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

namespace frontend::dialogs {

template <typename Widget>
Widget* DialogBinder::bound(Widget* widget, std::function<void(Widget*)> show) {
  shows_.push_back([widget, show = std::move(show)] {
    const QSignalBlocker blocker(widget);
    show(widget);
  });
  shows_.back()();
  return widget;
}

QLineEdit* DialogBinder::text(std::string& value) {
  auto* edit = new QLineEdit(dialog_);
  QObject::connect(edit, &QLineEdit::textEdited, dialog_, [this, &value](const QString& typed) {
    value = typed.toStdString();
    refresh();
  });
  return bound<QLineEdit>(edit, [&value](QLineEdit* e) {
    const QString shown = QString::fromStdString(value);
    if (e->text() != shown) e->setText(shown);
  });
}

QLineEdit* DialogBinder::number(std::string& value) {
  QLineEdit* edit = text(value);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.;]*")), edit));
  // A dialog at its minimum size still shows a seven-digit data rate whole:
  // the room of eight digits leaves space for the box's frame.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(8, QLatin1Char('0'))));
  return edit;
}

QPlainTextEdit* DialogBinder::plainText(std::string& value) {
  auto* edit = new QPlainTextEdit(dialog_);
  QObject::connect(edit, &QPlainTextEdit::textChanged, dialog_,
                   [edit, &value] { value = edit->toPlainText().toStdString(); });
  return bound<QPlainTextEdit>(edit, [&value](QPlainTextEdit* e) {
    const QString shown = QString::fromStdString(value);
    if (e->toPlainText() != shown) e->setPlainText(shown);
  });
}

QCheckBox* DialogBinder::check(const char* label, bool& value) {
  auto* box = new QCheckBox(QString::fromLatin1(label), dialog_);
  QObject::connect(box, &QCheckBox::toggled, dialog_, [this, &value](bool on) {
    value = on;
    refresh();
  });
  return bound<QCheckBox>(box, [&value](QCheckBox* b) { b->setChecked(value); });
}

QRadioButton* DialogBinder::radio(const char* label, std::function<bool()> isOn, std::function<void()> click) {
  auto* button = new QRadioButton(QString::fromLatin1(label), dialog_);
  // The model decides which buttons are on, so Qt's own exclusivity, which
  // cannot empty a group, stays out of it.
  button->setAutoExclusive(false);
  QObject::connect(button, &QRadioButton::clicked, dialog_, [this, click = std::move(click)] {
    click();
    refresh();
  });
  return bound<QRadioButton>(button, [isOn = std::move(isOn)](QRadioButton* b) { b->setChecked(isOn()); });
}

QRadioButton* DialogBinder::groupMember(const char* label, ExclusiveGroup& group, int index) {
  return radio(
      label, [&group, index] { return group.isOn(index); }, [&group, index] { group.click(index); });
}

QComboBox* DialogBinder::list(const std::vector<const char*>& entries, int& index) {
  auto* combo = new QComboBox(dialog_);
  for (const char* entry : entries) combo->addItem(QString::fromLatin1(entry));
  QObject::connect(combo, &QComboBox::currentIndexChanged, dialog_, [this, &index](int chosen) {
    index = chosen;
    refresh();
  });
  return bound<QComboBox>(combo, [&index](QComboBox* c) { c->setCurrentIndex(index); });
}

QPushButton* DialogBinder::button(const char* label, std::function<void()> pressed) {
  auto* push = new QPushButton(QString::fromLatin1(label), dialog_);
  push->setAutoDefault(false);
  QObject::connect(push, &QPushButton::clicked, dialog_, [this, pressed = std::move(pressed)] {
    pressed();
    refresh();
  });
  return push;
}

void DialogBinder::enableWhen(QWidget* widget, std::function<bool()> condition) {
  shows_.push_back([widget, condition = std::move(condition)] { widget->setEnabled(condition()); });
  shows_.back()();
}

void DialogBinder::refresh() {
  for (const auto& show : shows_) show();
}

void centreOver(QDialog* dialog, QWidget* opener) {
  const QRect screen = (opener ? opener->screen() : dialog->screen())->availableGeometry();
  // Not adjustSize(): it caps a window at two thirds of the screen, which
  // squeezes the taller dialogs down to their minimum size.
  dialog->resize(dialog->sizeHint().boundedTo(screen.size()));
  if (!opener) return;
  const QPoint centred = opener->frameGeometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2);
  // Centred over a window near the screen's edge, a larger dialog would
  // leave its title bar off the screen, out of reach.
  dialog->move(std::max(screen.left(), std::min(centred.x(), screen.right() + 1 - dialog->width())),
               std::max(screen.top(), std::min(centred.y(), screen.bottom() + 1 - dialog->height())));
}

}  // namespace frontend::dialogs
