// The converter dialog (MOVRACONV) bound to its model.
#pragma once

#include <QDialog>

#include "frontend/dialogs/model/converter_model.h"
#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

class ConverterDialog final : public QDialog {
 public:
  ConverterDialog(ConverterModel& model, DialogServices& services, SitePages pages, QWidget* opener);

  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 private:
  QWidget* videoGroup();
  QWidget* paletteGroup();
  QWidget* audioGroup();
  QWidget* outputGroup();

  ConverterModel& model_;
  DialogServices& services_;
  SitePages pages_;
  DialogBinder binder_;
};

}  // namespace frontend::dialogs
