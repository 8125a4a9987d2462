// The Pelko player's dialog (PLKPLAY) bound to its model.
#pragma once

#include <QDialog>
#include <string>

#include "frontend/dialogs/model/pelko_player.h"
#include "frontend/dialogs/qt/player_dialog_parts.h"

namespace frontend::dialogs {

class PelkoPlayerDialog final : public QDialog {
 public:
  PelkoPlayerDialog(PelkoPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile, QWidget* opener);

  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 private:
  QWidget* optionsGroup();
  QWidget* displayGroup();

  PelkoPlayerModel& model_;
  ExeMakerOpening exeMaker_;
  std::string iniFile_;
  DialogBinder binder_;
};

// Opens the dialog modally on the player's list; "&Play" keeps it open.
void openPelkoPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                         const std::string& iniFile, QWidget* opener);

}  // namespace frontend::dialogs
