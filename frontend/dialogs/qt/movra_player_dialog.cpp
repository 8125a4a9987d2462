/*
 * Builds the Movra player dialog on top of PlayerDialog from an options group of check boxes and
 * window styles, a display group of lists and position fields, and three number rows, all bound to
 * model.controls. The exe maker opening and the ini file go to the base class.
 * openMovraPlayerDialog creates the model and the dialog on the stack and runs the dialog modally,
 * so both live only until exec returns.
 */
#include "frontend/dialogs/qt/movra_player_dialog.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <utility>

#include "frontend/model/version_check.h"

namespace frontend::dialogs {

MovraPlayerDialog::MovraPlayerDialog(MovraPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile,
                                     QWidget* opener)
    : PlayerDialog(model, "MOVRAPLAY", std::move(exeMaker), std::move(iniFile), opener), model_(model) {
  MovraPlayerControls& c = model.controls;
  // Each entry gives a check box's label, its role and the bool field it writes.
  QWidget* options = optionsGroup(c,
                                  {{"Show a playback summary", "summary", &c.summary},
                                   {"Show runtime playback statistics", "statistics", &c.statistics},
                                   {"Don't skip frames", "noSkip", &c.noSkip},
                                   {"Don't pause when focus is lost", "noPauseOnFocus", &c.noPauseOnFocus},
                                   {"Preload the entire file into memory", "preload", &c.preload},
                                   {"Don't use multi-threaded I/O", "noThreadedIo", &c.noThreadedIo},
                                   {"Don't fill in open", "noFillOnOpen", &c.noFillOnOpen},
                                   {"Clear outside window to black", "clearOutside", &c.clearOutside},
                                   {"Hide Windows mouse cursor in the Movra window", "hideCursor", &c.hideCursor},
                                   {"Use waveOut for output", "waveOut", &c.waveOut}},
                                  kMovraWindowStyles, {});
  QWidget* display = displayGroup();
  // The three number rows follow the same pattern: label, role, string field; "movraplay" and the
  // Movra questions page feed the help links.
  layOut(options, display,
         {{"Memory for read ahead buffer (in bytes):", "readAhead", &c.readAhead},
          {"Simulate this read speed (bytes/sec - 300000 for 2x CD-ROM):", "readSpeed", &c.readSpeed},
          {"Play this sound track number:", "track", &c.track}},
         "movraplay", kMovraQuestionsPage);
}

QWidget* MovraPlayerDialog::displayGroup() {
  MovraPlayerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "displayGroup");
  auto* grid = new QGridLayout(group);
  grid->addWidget(withControlId(binder_.list(listEntries(kMovraFullScreens), c.fullScreen), 509), 0, 0);
  QComboBox* depth = withControlId(binder_.list(listEntries(kMovraDepths), c.depth), 510);
  // Its entries are longer than the box.
  depth->view()->setMinimumWidth(depth->sizeHint().width() * 3 / 2);
  // Checked now and on every refresh, so the depth list follows the model as other fields change.
  binder_.enableWhen(depth, [this] { return model_.depthEnabled(); });
  grid->addWidget(depth, 0, 1);
  grid->addWidget(withControlId(binder_.list(listEntries(kMovraBlits), c.blit), 511), 1, 0, 1, 2);
  grid->addWidget(withControlId(binder_.list(listEntries(kMovraScalings), c.scaling), 537), 2, 0);
  grid->addWidget(withRole(binder_.check("Display as grayscale (faster)", c.grayscale), "grayscale"), 2, 1);
  // The four position fields are passed in the order left, top, width, height, and the group spans
  // both columns.
  grid->addWidget(positionGroup(group, binder_, {c.left, c.top, c.width, c.height}), 3, 0, 1, 2);
  return group;
}

void openMovraPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                           const std::string& iniFile, QWidget* opener) {
  // Declared before the dialog, so the model is destroyed after it and outlives every binding that
  // refers to it.
  MovraPlayerModel model(list, storedSwitches, exeMaker.place);
  MovraPlayerDialog dialog(model, exeMaker, iniFile, opener);
  dialog.exec();
}

}  // namespace frontend::dialogs
