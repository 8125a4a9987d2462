// The Movra compressor dialog (MOVRACOMP) bound to its model.
#pragma once

#include <QDialog>
#include <string>

#include "frontend/dialogs/model/movra_compressor.h"
#include "frontend/dialogs/qt/compressor_dialog_frame.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

class MovraCompressorDialog final : public QDialog {
 public:
  MovraCompressorDialog(MovraCompressorModel& model, DialogServices& services, const SitePages& pages, QWidget* opener);

  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 private:
  MovraCompressorModel& model_;
  DialogBinder binder_;
};

// Opens the dialog modally on the selection: the checks of the selection
// first, nothing more when they refuse it.
void openMovraCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener);

}  // namespace frontend::dialogs
