// The Pelko compressor dialog (PLKCOMP) bound to its model.
#pragma once

#include <QWidget>
#include <string>

#include "frontend/dialogs/model/pelko_compressor.h"
#include "frontend/dialogs/qt/compressor_dialog.h"

namespace frontend::dialogs {

class PelkoCompressorDialog final : public CompressorDialog {
 public:
  PelkoCompressorDialog(PelkoCompressorModel& model, DialogServices& services, const SitePages& pages, QWidget* opener);
};

// Opens the dialog modally on the selection: the checks of the selection
// first, nothing more when they refuse it.
void openPelkoCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener);

}  // namespace frontend::dialogs
