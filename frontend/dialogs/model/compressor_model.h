// A compressor dialog's model: its job, and the run and "Ba&tch" buttons with
// their checks; each compressor reads and writes its own switches.
#pragma once

#include <string>

#include "frontend/dialogs/model/compressor_job.h"
#include "frontend/dialogs/model/switch_dialog_model.h"

namespace frontend::dialogs {

class CompressorModel : public SwitchDialogModel {
 public:
  CompressorJob job;

  enum class Outcome { StayOpen, Close };
  // Both store the switches once the checks pass; run is refused in batch mode.
  Outcome run(DialogServices& services);
  Outcome sendBatch(DialogServices& services);
  virtual void defaults() = 0;

 protected:
  CompressorModel(CompressorJob compressorJob, std::string* storedSwitches);
  // The checks of the run and "Ba&tch" buttons; false after saying why.
  virtual bool check(MessageBoxes& boxes) const { return job.check(boxes); }
};

}  // namespace frontend::dialogs
