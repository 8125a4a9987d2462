// Message boxes, clipboard and keyboard through Qt.
#include "frontend/qt/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

namespace frontend {

BoxAnswer QtMessageBoxes::show(const MessageBox& box) {
  QMessageBox dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QString::fromStdString(box.title));
  dialog.setText(QString::fromStdString(box.text));
  // With no detail the box gets no "Show Details..." button at all.
  if (!box.detail.empty()) dialog.setDetailedText(QString::fromStdString(box.detail));
  switch (box.kind) {
    // Error and Information set no buttons, so the box keeps QMessageBox's single Ok button.
    case BoxKind::Error:
      dialog.setIcon(QMessageBox::Critical);
      break;
    case BoxKind::Information:
      dialog.setIcon(QMessageBox::Information);
      break;
    case BoxKind::QuestionYesNo:
      dialog.setIcon(QMessageBox::Question);
      dialog.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      dialog.setDefaultButton(QMessageBox::Yes);
      break;
    case BoxKind::QuestionYesNoCancel:
      dialog.setIcon(QMessageBox::Question);
      dialog.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      dialog.setDefaultButton(QMessageBox::Yes);
      break;
  }
  // exec returns the standard button that closed the box, which the cases below map back to a
  // BoxAnswer.
  switch (dialog.exec()) {
    case QMessageBox::Yes:
      return BoxAnswer::Yes;
    case QMessageBox::No:
      return BoxAnswer::No;
    case QMessageBox::Cancel:
      return BoxAnswer::Cancel;
    default:
      // A question closed by its close box is a Cancel when it offers one,
      // else a No.
      if (box.kind == BoxKind::QuestionYesNoCancel) return BoxAnswer::Cancel;
      // Error and Information boxes also land here, from their Ok button or close box, and answer
      // Ok.
      return box.kind == BoxKind::QuestionYesNo ? BoxAnswer::No : BoxAnswer::Ok;
  }
}

void QtClipboard::setText(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

bool QtKeyboardState::shiftOrControlHeld() const {
  // The keyboard is asked for its state at this moment, so a Shift or Control pressed before the
  // call counts even when no key event was seen; either key alone is enough.
  return QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

}  // namespace frontend
