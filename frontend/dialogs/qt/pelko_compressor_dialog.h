// The Pelko compressor dialog (PLKCOMP) bound to its model.
#pragma once

#include <QDialog>

#include "frontend/dialogs/model/pelko_compressor.h"
#include "frontend/dialogs/qt/compressor_dialog_frame.h"

namespace frontend::dialogs {

class PelkoCompressorDialog final : public QDialog {
 public:
  PelkoCompressorDialog(PelkoCompressorModel& model, DialogServices& services, const DialogHelp& help,
                        QWidget* opener);

  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 private:
  PelkoCompressorModel& model_;
  DialogBinder binder_;
};

}  // namespace frontend::dialogs
