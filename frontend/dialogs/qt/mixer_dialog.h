// The sound mixers' dialog (MOVRAMIX, PELKOMIX) bound to its model.
#pragma once

#include <QDialog>

#include "frontend/dialogs/model/mixer_model.h"
#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

class MixerDialog final : public QDialog {
 public:
  MixerDialog(MixerModel& model, DialogServices& services, SitePages pages, QWidget* opener);

  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 private:
  QWidget* namesGroup();
  QWidget* mixGroup();
  QWidget* soundGroup();

  MixerModel& model_;
  DialogServices& services_;
  SitePages pages_;
  DialogBinder binder_;
};

}  // namespace frontend::dialogs
