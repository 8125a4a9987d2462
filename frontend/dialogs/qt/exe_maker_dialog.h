// The exe maker's dialog (ZET2EXE) bound to its model.
#pragma once

#include <QDialog>

#include "frontend/dialogs/model/exe_maker.h"
#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

// Holds the model and services by reference, so both must outlive the dialog.
class ExeMakerDialog final : public QDialog {
 public:
  ExeMakerDialog(ExeMakerModel& model, DialogServices& services, SitePages pages, QWidget* opener);

  // Runs the model's cancel before closing.
  void reject() override;

 private:
  QWidget* namesGroup();
  QWidget* playerGroup();

  ExeMakerModel& model_;
  DialogServices& services_;
  SitePages pages_;
  DialogBinder binder_;
};

}  // namespace frontend::dialogs
