// The Movra compressor dialog (MOVRACOMP) bound to its model.
#pragma once

#include <QWidget>
#include <string>

#include "frontend/dialogs/model/movra_compressor.h"
#include "frontend/dialogs/qt/compressor_dialog.h"

namespace frontend::dialogs {

class MovraCompressorDialog final : public CompressorDialog {
 public:
  MovraCompressorDialog(MovraCompressorModel& model, DialogServices& services, const SitePages& pages, QWidget* opener);
};

// Opens the dialog modally on the selection: the checks of the selection
// first, nothing more when they refuse it.
void openMovraCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener);

}  // namespace frontend::dialogs
