// The Pelko compressor dialog (PLKCOMP) bound to its model.
#pragma once

#include <QDialog>
#include <string>

#include "frontend/dialogs/model/pelko_compressor.h"
#include "frontend/dialogs/qt/compressor_dialog_frame.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

class PelkoCompressorDialog final : public QDialog {
 public:
  PelkoCompressorDialog(PelkoCompressorModel& model, DialogServices& services, const SitePages& pages, QWidget* opener);

  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 private:
  PelkoCompressorModel& model_;
  DialogBinder binder_;
};

// Opens the dialog modally on the selection: the checks of the selection
// first, nothing more when they refuse it.
void openPelkoCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener);

}  // namespace frontend::dialogs
