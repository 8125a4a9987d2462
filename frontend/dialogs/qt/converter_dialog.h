// The converter dialog (MOVRACONV) bound to its model.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <functional>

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
  // A check box the output-type rules watch: `set` tells the model of it.
  QCheckBox* ruleCheck(const char* label, const char* role, bool& value,
                       std::function<void(ConverterModel&, bool)> set);

  ConverterModel& model_;
  DialogServices& services_;
  SitePages pages_;
  DialogBinder binder_;
};

}  // namespace frontend::dialogs
