// The Movra player's dialog (MOVRAPLAY) bound to its model.
#pragma once

#include <QDialog>
#include <string>

#include "frontend/dialogs/model/movra_player.h"
#include "frontend/dialogs/qt/player_dialog_parts.h"

namespace frontend::dialogs {

class MovraPlayerDialog final : public QDialog {
 public:
  // `iniFile` receives "Set as Q&uick"'s key.
  MovraPlayerDialog(MovraPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile, QWidget* opener);

  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 private:
  QWidget* displayGroup();
  QWidget* optionsGroup();

  MovraPlayerModel& model_;
  ExeMakerOpening exeMaker_;
  std::string iniFile_;
  DialogBinder binder_;
};

// Opens the dialog modally on the player's list; "&Play" keeps it open.
void openMovraPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                         const std::string& iniFile, QWidget* opener);

}  // namespace frontend::dialogs
