// A compressor dialog's model: its job, the stored switches, and the buttons
// that leave the dialog (run, "Ba&tch", "&Cancel"); each compressor reads
// and writes its own switches.
#pragma once

#include <string>

#include "frontend/dialogs/model/compressor_job.h"

namespace frontend::dialogs {

class CompressorModel {
 public:
  virtual ~CompressorModel() = default;

  CompressorJob job;

  virtual void decode(const std::string& switches) = 0;
  virtual std::string encode() const = 0;

  enum class Outcome { StayOpen, Close };
  // Both store the switches once the checks pass; run is refused in batch mode.
  Outcome run(DialogServices& services);
  Outcome sendBatch(DialogServices& services);
  // "&Cancel" and the close box.
  void cancel() { stored_.store(encode()); }
  virtual void defaults() = 0;

 protected:
  // The derived model decodes opened() once its controls exist.
  CompressorModel(CompressorJob compressorJob, std::string* storedSwitches);
  const std::string& opened() const { return stored_.opened(); }
  void store(const std::string& switches) { stored_.store(switches); }

  // The checks of the run and "Ba&tch" buttons; false after saying why.
  virtual bool check(MessageBoxes& boxes) const { return job.check(boxes); }

 private:
  StoredSwitches stored_;
};

}  // namespace frontend::dialogs
