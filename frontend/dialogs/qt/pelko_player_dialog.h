// The Pelko player's dialog (PLKPLAY) bound to its model.
#pragma once

#include <QWidget>
#include <string>

#include "frontend/dialogs/model/pelko_player.h"
#include "frontend/dialogs/qt/player_dialog.h"

namespace frontend::dialogs {

class PelkoPlayerDialog final : public PlayerDialog {
 public:
  // `iniFile` receives "Set as Q&uick"'s key.
  PelkoPlayerDialog(PelkoPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile, QWidget* opener);

 private:
  QWidget* displayGroup();

  PelkoPlayerModel& model_;
};

// Opens the dialog modally on the player's list; "&Play" keeps it open.
void openPelkoPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                           const std::string& iniFile, QWidget* opener);

}  // namespace frontend::dialogs
