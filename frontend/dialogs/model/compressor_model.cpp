/*
 * Sends the compressor dialog's run and "Ba&tch" buttons on to its CompressorJob; the virtual
 * check decides whether a button closes the dialog, and the job gets the switch string from
 * storeEncoded only after check passes.
 */
#include "frontend/dialogs/model/compressor_model.h"

#include <utility>

namespace frontend::dialogs {

CompressorModel::CompressorModel(CompressorJob compressorJob, std::string* storedSwitches)
    : SwitchDialogModel(storedSwitches), job(std::move(compressorJob)) {}

CompressorModel::Outcome CompressorModel::run(DialogServices& services) {
  // Batch mode refuses run before any check, so no message box appears for it.
  if (!job.runEnabled() || !check(services.tools.boxes)) return Outcome::StayOpen;
  job.run(storeEncoded(), services);
  return Outcome::Close;
}

CompressorModel::Outcome CompressorModel::sendBatch(DialogServices& services) {
  if (!check(services.tools.boxes)) return Outcome::StayOpen;
  job.sendBatch(storeEncoded(), services);
  return Outcome::Close;
}

}  // namespace frontend::dialogs
