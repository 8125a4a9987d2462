// What both compressor dialogs (MOVRACOMP and PLKCOMP) are as windows: the
// template name and caption, storing on cancel, and opening one modally on a
// selection.
#pragma once

#include <QDialog>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>

#include "frontend/dialogs/model/compressor_model.h"
#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

class CompressorDialog : public QDialog {
 public:
  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 protected:
  CompressorDialog(CompressorModel& model, const char* templateName, QWidget* opener);

  DialogBinder binder_;

 private:
  CompressorModel& model_;
};

// Opens the dialog modally on the selection: the checks of the selection
// first, nothing more when they refuse it.
template <typename Model, typename Dialog>
void openCompressorDialog(const CompressorProgram& program, const std::string& selection, std::string* storedSwitches,
                          const DialogPlace& place, DialogServices& services, const SitePages& pages, QWidget* opener) {
  std::optional<CompressorJob> job =
      CompressorJob::open(program, selection, place, services.files, services.tools.boxes);
  if (!job) return;
  Model model(std::move(*job), storedSwitches);
  Dialog dialog(model, services, pages, opener);
  dialog.exec();
}

}  // namespace frontend::dialogs
