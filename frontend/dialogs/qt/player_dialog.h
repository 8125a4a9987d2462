// What both player dialogs (MOVRAPLAY and PLKPLAY) are around their own
// lists and check boxes: the options group's common rows, the layout, the
// button row ("&Play", "&Cancel", "&Defaults", "Set as Q&uick", "Make &EXE",
// "&Help", "FA&Qs") bound to the player's model, and storing on cancel.
#pragma once

#include <QDialog>
#include <QWidget>
#include <initializer_list>
#include <span>
#include <string>

#include "frontend/dialogs/model/exe_maker.h"
#include "frontend/dialogs/model/player_common.h"
#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/dialogs/qt/player_dialog_parts.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

// Where the player dialogs' "Make &EXE" opens the exe maker.
struct ExeMakerOpening {
  DialogServices& services;
  SitePages pages;
  DialogPlace place;
  ExeMakerMemory& memory;
};

class PlayerDialog : public QDialog {
 public:
  // "&Cancel", Escape and the close box store the switches.
  void reject() override;

 protected:
  // `iniFile` receives "Set as Q&uick"'s key.
  PlayerDialog(PlayerModel& model, const char* templateName, ExeMakerOpening exeMaker, std::string iniFile,
               QWidget* opener);

  // The loop and frame-rate boxes, the player's own `checks`, the window
  // styles with "Always on top?" and `styleChecks` under them, and the
  // " Dis&able: " keys.
  QWidget* optionsGroup(PlayerControls& controls, std::initializer_list<CheckRow> checks,
                        std::span<const char* const> styles, std::initializer_list<CheckRow> styleChecks);
  // The options at the left; the display group over the reading boxes at
  // the right; the button row under both; centred over the opener.
  void layOut(QWidget* options, QWidget* display, std::initializer_list<NumberRow> reading, const char* helpTopic,
              const char* questionsPage);

  DialogBinder binder_;

 private:
  PlayerModel& model_;
  ExeMakerOpening exeMaker_;
  std::string iniFile_;
};

}  // namespace frontend::dialogs
