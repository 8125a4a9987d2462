// The dialogs' names and their placeholder.
#include "frontend/model/tool_dialogs.h"

namespace frontend {

// Gives each dialog the title the placeholder shows. The empty string is returned only for a value
// that matches none of the cases.
const char* toolDialogName(ToolDialog dialog) {
  switch (dialog) {
    case ToolDialog::MovraCompressor:
      return "Movra Compressor";
    case ToolDialog::PelkoCompressor:
      return "Pelko Compressor";
    case ToolDialog::MovraMixer:
      return "Movra Mixer";
    case ToolDialog::PelkoMixer:
      return "Pelko Mixer";
    case ToolDialog::Converter:
      return "Movra Converter";
    case ToolDialog::MovraPlayer:
      return "Movra Player";
    case ToolDialog::PelkoPlayer:
      return "Pelko Player";
    case ToolDialog::ListEditor:
      return "List File Editor";
  }
  return "";
}

void PlaceholderToolDialogs::open(const ToolDialogRequest& request) {
  const std::string name = toolDialogName(request.dialog);
  // An information box titled with the dialog's name; its text names the dialog and adds the
  // selection after a blank line.
  boxes_.show({"The " + name + " dialog is not built yet.\n\n" + request.selection, name, BoxKind::Information, {}});
}

}  // namespace frontend
