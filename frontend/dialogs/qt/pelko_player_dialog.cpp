#include "frontend/dialogs/qt/pelko_player_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "frontend/model/version_check.h"

namespace frontend::dialogs {

PelkoPlayerDialog::PelkoPlayerDialog(PelkoPlayerModel& model, ExeMakerOpening exeMaker, std::string iniFile,
                                     QWidget* opener)
    : QDialog(opener), model_(model), exeMaker_(std::move(exeMaker)), iniFile_(std::move(iniFile)), binder_(this) {
  setObjectName(QStringLiteral("PLKPLAY"));
  setWindowTitle(QString::fromStdString(model.caption()));
  auto* column = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  columns->addWidget(optionsGroup());
  auto* right = new QVBoxLayout;
  right->addWidget(displayGroup());
  right->addWidget(readingGroup(this, binder_,
                                {{"Total memory to use for the read ahead buffer (in bytes):", "readAhead", &model_.controls.readAhead},
                                 {"Simulate this read speed (bytes/sec - 300000 for 2x CD-ROM):", "readSpeed", &model_.controls.readSpeed},
                                 {"Play tracks (masked):", "tracks", &model_.controls.tracks}}));
  columns->addLayout(right);
  column->addLayout(columns);
  column->addLayout(playerButtonRow(
      this, binder_,
      {[this] { model_.play(exeMaker_.services); }, [this] { model_.defaults(); },
       [this] { model_.setAsQuick(exeMaker_.services.tools.boxes, iniFile_); },
       [this] { openExeMaker(model_.makeExe(), exeMaker_, this); }, "plkplay", kPelkoQuestionsPage},
      exeMaker_.pages, exeMaker_.services.tools.boxes));
  centreOver(this, opener);
}

QWidget* PelkoPlayerDialog::optionsGroup() {
  PelkoPlayerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "optionsGroup");
  auto* grid = new QGridLayout(group);
  addCheckedBox(grid, 0, binder_, "Loop the playback (blank for infinite):", c.loop, 501, "loop");
  addCheckedBox(grid, 1, binder_, "Use this frame rate (blank for fast):", c.frameRate, 503, "frameRate");
  const std::tuple<const char*, const char*, bool*> checks[] = {
      {"Show a playback summary", "summary", &c.summary},
      {"Show frame numbers in caption", "frameNumbers", &c.frameNumbers},
      {"Don't skip frames", "noSkip", &c.noSkip},
      {"Don't pause when focus is lost", "noPauseOnFocus", &c.noPauseOnFocus},
      {"Use DirectSound", "directSound", &c.directSound},
      {"Sound only", "soundOnly", &c.soundOnly},
      {"Preload the entire file into memory", "preload", &c.preload},
      {"Fill read ahead on file open", "fillOnOpen", &c.fillOnOpen},
  };
  int row = 2;
  for (const auto& [text, role, value] : checks) {
    grid->addWidget(withRole(binder_.check(text, *value), role), row++, 0, 1, 2);
  }
  QGroupBox* styles = windowStyleGroup(group, binder_, kPelkoWindowStyles, c.windowStyle);
  styles->layout()->addWidget(withRole(binder_.check("Always on top?", c.onTop), "onTop"));
  styles->layout()->addWidget(
      withRole(binder_.check("Hide Windows mouse cursor in the Pelko window", c.hideCursor), "hideCursor"));
  grid->addWidget(styles, row++, 0, 1, 2);
  grid->addWidget(disableGroup(group, binder_, c.noPause, c.noSkipNext, c.noCancel), row, 0, 1, 2);
  return group;
}

QWidget* PelkoPlayerDialog::displayGroup() {
  PelkoPlayerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "displayGroup");
  auto* grid = new QGridLayout(group);
  const std::tuple<std::vector<const char*>, int*, int> lists[] = {
      {listEntries(kPelkoResolutions), &c.resolution, 509}, {listEntries(kPelkoBlits), &c.blit, 511},
      {listEntries(kPelkoPalettes), &c.palette, 532},       {listEntries(kPelkoZooms), &c.zoom, 533},
      {listEntries(kPelkoHeightScales), &c.heightScale, 537},
  };
  int row = 0;
  for (const auto& [entries, value, controlId] : lists) {
    grid->addWidget(withControlId(binder_.list(entries, *value), controlId), row++, 0);
  }
  grid->addWidget(withRole(binder_.check("No blit acceleration", c.noAcceleration), "noAcceleration"), row++, 0);
  grid->addWidget(positionGroup(group, binder_, {c.left, c.top, c.width, c.height}), row, 0);
  return group;
}

void PelkoPlayerDialog::reject() {
  model_.cancel();
  QDialog::reject();
}

void openPelkoPlayerDialog(const std::string& list, std::string* storedSwitches, const ExeMakerOpening& exeMaker,
                         const std::string& iniFile, QWidget* opener) {
  PelkoPlayerModel model(list, storedSwitches, exeMaker.place);
  PelkoPlayerDialog dialog(model, exeMaker, iniFile, opener);
  dialog.exec();
}

}  // namespace frontend::dialogs
