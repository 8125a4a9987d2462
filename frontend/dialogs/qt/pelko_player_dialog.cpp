/*
 * Builds the Pelko player's dialog on PlayerDialog. The shared options group gets Pelko's own
 * check rows, window styles and cursor check. displayGroup adds the list boxes, the acceleration
 * check and the screen position. layOut then places both groups with the reading boxes and the
 * button row. The opener runs the dialog modally on a model that lives on its own stack.
 */
#include "frontend/dialogs/qt/pelko_player_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <utility>

#include "frontend/model/version_check.h"

namespace frontend::dialogs {

PelkoPlayerDialog::PelkoPlayerDialog(PelkoPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile,
                                     QWidget* opener)
    : PlayerDialog(model, "PLKPLAY", std::move(exeMaker), std::move(iniFile), opener), model_(model) {
  PelkoPlayerControls& c = model.controls;
  QWidget* options = optionsGroup(c,
                                  {{"Show a playback summary", "summary", &c.summary},
                                   {"Show frame numbers in caption", "frameNumbers", &c.frameNumbers},
                                   {"Don't skip frames", "noSkip", &c.noSkip},
                                   {"Don't pause when focus is lost", "noPauseOnFocus", &c.noPauseOnFocus},
                                   {"Use DirectSound", "directSound", &c.directSound},
                                   {"Sound only", "soundOnly", &c.soundOnly},
                                   {"Preload the entire file into memory", "preload", &c.preload},
                                   {"Fill read ahead on file open", "fillOnOpen", &c.fillOnOpen}},
                                  kPelkoWindowStyles,
                                  {{"Hide Windows mouse cursor in the Pelko window", "hideCursor", &c.hideCursor}});
  // The display group must be built before layOut, which places the finished widget.
  QWidget* display = displayGroup();
  layOut(options, display,
         {{"Total memory to use for the read ahead buffer (in bytes):", "readAhead", &c.readAhead},
          {"Simulate this read speed (bytes/sec - 300000 for 2x CD-ROM):", "readSpeed", &c.readSpeed},
          {"Play tracks (masked):", "tracks", &c.tracks}},
         "plkplay", kPelkoQuestionsPage);
}

QWidget* PelkoPlayerDialog::displayGroup() {
  PelkoPlayerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "displayGroup");
  auto* grid = new QGridLayout(group);
  // Each tuple holds a list's entries, the int field that takes the chosen index, and the list's
  // control id. A new list needs only one more tuple, and the loop gives it the next row.
  const std::tuple<std::vector<const char*>, int*, int> lists[] = {
      {listEntries(kPelkoResolutions), &c.resolution, 509},   {listEntries(kPelkoBlits), &c.blit, 511},
      {listEntries(kPelkoPalettes), &c.palette, 532},         {listEntries(kPelkoZooms), &c.zoom, 533},
      {listEntries(kPelkoHeightScales), &c.heightScale, 537},
  };
  int row = 0;
  for (const auto& [entries, value, controlId] : lists) {
    grid->addWidget(withControlId(binder_.list(entries, *value), controlId), row++, 0);
  }
  grid->addWidget(withRole(binder_.check("No blit acceleration", c.noAcceleration), "noAcceleration"), row++, 0);
  // The position group binds the four string fields by reference. It takes the last row, so row is
  // not advanced.
  grid->addWidget(positionGroup(group, binder_, {c.left, c.top, c.width, c.height}), row, 0);
  return group;
}

void openPelkoPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                           const std::string& iniFile, QWidget* opener) {
  // The model lives on this stack frame and outlives the dialog, which holds it by reference; exec
  // blocks until the dialog closes.
  PelkoPlayerModel model(list, storedSwitches, exeMaker.place);
  PelkoPlayerDialog dialog(model, exeMaker, iniFile, opener);
  dialog.exec();
}

}  // namespace frontend::dialogs
