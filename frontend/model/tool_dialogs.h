// How the main window opens the tool option dialogs and the list file
// editor. Until those dialogs exist, a placeholder names the dialog that
// would open.
#pragma once

#include <string>

#include "frontend/model/services.h"

namespace frontend {

enum class ToolDialog {
  MovraCompressor,
  PelkoCompressor,
  MovraMixer,
  PelkoMixer,
  Converter,
  MovraPlayer,
  PelkoPlayer,
  ListEditor,
};

const char* toolDialogName(ToolDialog dialog);

struct ToolDialogRequest {
  ToolDialog dialog = ToolDialog::MovraCompressor;
  std::string selection;                  // the selection, or the player's list
  std::string* storedSwitches = nullptr;  // the dialog's setting, which it reads and stores; none for the editor
  bool batch = false;                     // each selected file processed on its own
  std::string path;                       // the file list's folder: the selection is relative to it
};

class ToolDialogs {
 public:
  virtual ~ToolDialogs() = default;
  virtual void open(const ToolDialogRequest& request) = 0;
};

class PlaceholderToolDialogs final : public ToolDialogs {
 public:
  explicit PlaceholderToolDialogs(MessageBoxes& boxes) : boxes_(boxes) {}
  void open(const ToolDialogRequest& request) override;

 private:
  MessageBoxes& boxes_;
};

}  // namespace frontend
