// The Movra player's dialog (MOVRAPLAY) bound to its model.
#pragma once

#include <QWidget>
#include <string>

#include "frontend/dialogs/model/movra_player.h"
#include "frontend/dialogs/qt/player_dialog.h"

namespace frontend::dialogs {

class MovraPlayerDialog final : public PlayerDialog {
 public:
  // `iniFile` receives "Set as Q&uick"'s key.
  MovraPlayerDialog(MovraPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile, QWidget* opener);

 private:
  QWidget* displayGroup();

  MovraPlayerModel& model_;
};

// Opens the dialog modally on the player's list; "&Play" keeps it open.
void openMovraPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                           const std::string& iniFile, QWidget* opener);

}  // namespace frontend::dialogs
