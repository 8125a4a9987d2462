/*
 * Names the compressor window and captions it from the job; every rejection lets the model store
 * its switches before closing.
 */
#include "frontend/dialogs/qt/compressor_dialog.h"

namespace frontend::dialogs {

CompressorDialog::CompressorDialog(CompressorModel& model, const char* templateName, QWidget* opener)
    : QDialog(opener), binder_(this), model_(model) {
  setObjectName(QString::fromLatin1(templateName));
  setWindowTitle(QString::fromStdString(model.job.caption()));
}

void CompressorDialog::reject() {
  model_.cancel();
  QDialog::reject();
}

}  // namespace frontend::dialogs
