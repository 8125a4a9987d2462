#include "frontend/dialogs/qt/movra_player_dialog.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "frontend/model/version_check.h"

namespace frontend::dialogs {
MovraPlayerDialog::MovraPlayerDialog(MovraPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile,
                                     QWidget* opener)
    : QDialog(opener), model_(model), exeMaker_(std::move(exeMaker)), iniFile_(std::move(iniFile)), binder_(this) {
  setObjectName(QStringLiteral("MOVRAPLAY"));
  setWindowTitle(QString::fromStdString(model.caption()));
  auto* column = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  columns->addWidget(optionsGroup());
  auto* right = new QVBoxLayout;
  right->addWidget(displayGroup());
  right->addWidget(readingGroup(this, binder_,
                                {{"Memory for read ahead buffer (in bytes):", "readAhead", &model_.controls.readAhead},
                                 {"Simulate this read speed (bytes/sec - 300000 for 2x CD-ROM):", "readSpeed", &model_.controls.readSpeed},
                                 {"Play this sound track number:", "track", &model_.controls.track}}));
  columns->addLayout(right);
  column->addLayout(columns);
  column->addLayout(playerButtonRow(
      this, binder_,
      {[this] { model_.play(exeMaker_.services); }, [this] { model_.defaults(); },
       [this] { model_.setAsQuick(exeMaker_.services.tools.boxes, iniFile_); },
       [this] { openExeMaker(model_.makeExe(), exeMaker_, this); }, "movraplay", kMovraQuestionsPage},
      exeMaker_.pages, exeMaker_.services.tools.boxes));
  centreOver(this, opener);
}

QWidget* MovraPlayerDialog::optionsGroup() {
  MovraPlayerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "optionsGroup");
  auto* grid = new QGridLayout(group);
  addCheckedBox(grid, 0, binder_, "Loop the playback (blank for infinite):", c.loop, 501, "loop");
  addCheckedBox(grid, 1, binder_, "Use this frame rate (blank for fast):", c.frameRate, 503, "frameRate");
  const std::tuple<const char*, const char*, bool*> checks[] = {
      {"Show a playback summary", "summary", &c.summary},
      {"Show runtime playback statistics", "statistics", &c.statistics},
      {"Don't skip frames", "noSkip", &c.noSkip},
      {"Don't pause when focus is lost", "noPauseOnFocus", &c.noPauseOnFocus},
      {"Preload the entire file into memory", "preload", &c.preload},
      {"Don't use multi-threaded I/O", "noThreadedIo", &c.noThreadedIo},
      {"Don't fill in open", "noFillOnOpen", &c.noFillOnOpen},
      {"Clear outside window to black", "clearOutside", &c.clearOutside},
      {"Hide Windows mouse cursor in the Movra window", "hideCursor", &c.hideCursor},
      {"Use waveOut for output", "waveOut", &c.waveOut},
  };
  int row = 2;
  for (const auto& [text, role, value] : checks) {
    grid->addWidget(withRole(binder_.check(text, *value), role), row++, 0, 1, 2);
  }
  QGroupBox* styles = windowStyleGroup(group, binder_, kMovraWindowStyles, c.windowStyle);
  styles->layout()->addWidget(withRole(binder_.check("Always on top?", c.onTop), "onTop"));
  grid->addWidget(styles, row++, 0, 1, 2);
  grid->addWidget(disableGroup(group, binder_, c.noPause, c.noSkipNext, c.noCancel), row, 0, 1, 2);
  return group;
}

QWidget* MovraPlayerDialog::displayGroup() {
  MovraPlayerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "displayGroup");
  auto* grid = new QGridLayout(group);
  grid->addWidget(withControlId(binder_.list(listEntries(kMovraFullScreens), c.fullScreen), 509), 0, 0);
  QComboBox* depth = withControlId(binder_.list(listEntries(kMovraDepths), c.depth), 510);
  // Its entries are longer than the box.
  depth->view()->setMinimumWidth(depth->sizeHint().width() * 3 / 2);
  binder_.enableWhen(depth, [this] { return model_.depthEnabled(); });
  grid->addWidget(depth, 0, 1);
  grid->addWidget(withControlId(binder_.list(listEntries(kMovraBlits), c.blit), 511), 1, 0, 1, 2);
  grid->addWidget(withControlId(binder_.list(listEntries(kMovraScalings), c.scaling), 537), 2, 0);
  grid->addWidget(withRole(binder_.check("Display as grayscale (faster)", c.grayscale), "grayscale"), 2, 1);
  grid->addWidget(positionGroup(group, binder_, {c.left, c.top, c.width, c.height}), 3, 0, 1, 2);
  return group;
}

void MovraPlayerDialog::reject() {
  model_.cancel();
  QDialog::reject();
}

void openMovraPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                         const std::string& iniFile, QWidget* opener) {
  MovraPlayerModel model(list, storedSwitches, exeMaker.place);
  MovraPlayerDialog dialog(model, exeMaker, iniFile, opener);
  dialog.exec();
}

}  // namespace frontend::dialogs
