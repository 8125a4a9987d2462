// What every tool dialog's model does with its stored switch string: it is
// read once when the dialog opens and replaced whole by the buttons that
// leave the dialog (run, "Ba&tch", "&Cancel", the close box) and by
// "&Defaults". Each model reads and writes its own switches.
#pragma once

#include <string>

#include "frontend/dialogs/model/dialog_common.h"

namespace frontend::dialogs {

class SwitchDialogModel {
 public:
  virtual ~SwitchDialogModel() = default;

  virtual void decode(const std::string& stored) = 0;
  virtual std::string encode() const = 0;

  // "&Cancel" and the close box.
  void cancel() { stored_.store(encode()); }

 protected:
  // The derived model decodes opened() once its controls exist.
  explicit SwitchDialogModel(std::string* storedSwitches) : stored_(storedSwitches) {}
  SwitchDialogModel(const SwitchDialogModel&) = default;
  SwitchDialogModel& operator=(const SwitchDialogModel&) = default;

  const std::string& opened() const { return stored_.opened(); }
  void store(const std::string& switches) { stored_.store(switches); }
  // The controls encoded and stored, for a button that goes on with them.
  std::string storeEncoded() {
    std::string switches = encode();
    stored_.store(switches);
    return switches;
  }

 private:
  StoredSwitches stored_;
};

}  // namespace frontend::dialogs
