/*
 * Shows the AVI codec choice as a modal Qt dialog over a live owner widget. Each option of the
 * model becomes a radio button whose group id is its index, and a click writes that index into the
 * model at once. When the dialog ends, the model is accepted on OK or cancelled otherwise.
 */
#include "zetutil/qt/qt_avi_codec_dialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

#include "zetutil/qt/qt_live_widget.h"

namespace zet {

void runQtAviCodecDialog(output::AviCodecChoiceModel& model, void* owner) {
  QDialog dialog(liveWidget(owner));
  dialog.setObjectName("aviCodecDialog");
  dialog.setWindowTitle("AVI Compression");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Compress the video stream with:", &dialog));
  auto* group = new QButtonGroup(&dialog);
  int index = 0;
  for (const output::AviCodecOption& option : model.options()) {
    auto* button = new QRadioButton(QString::fromUtf8(option.label.data(), static_cast<qsizetype>(option.label.size())),
                                    &dialog);
    // Only the button whose index equals the model's current selection starts checked; a selection
    // past the last option checks none.
    button->setChecked(static_cast<std::size_t>(index) == model.selected());
    group->addButton(button, index++);
    layout->addWidget(button);
  }
  // The selection reaches the model on each click, before OK or Cancel, so a cancelled dialog
  // still leaves its last click in the model until cancel() runs.
  QObject::connect(group, &QButtonGroup::idClicked, &dialog,
                   [&model](int id) { model.select(static_cast<std::size_t>(id)); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Closing the window or pressing Escape also ends exec() as rejected, so those reach cancel()
  // too.
  if (dialog.exec() == QDialog::Accepted) {
    model.accept();
  } else {
    model.cancel();
  }
}

}  // namespace zet
