/*
 * Holds the part shared by the two player dialogs. The constructor names and titles the window,
 * and optionsGroup builds the rows both players share around each player's own checks. layOut
 * arranges the groups and binds the button row to the model. "Make &EXE" turns the model's request
 * into a modal exe maker dialog, and reject lets the model act before the dialog closes.
 */
#include "frontend/dialogs/qt/player_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "frontend/dialogs/qt/exe_maker_dialog.h"

namespace frontend::dialogs {
namespace {

// The exe maker model is built on the request and the long-lived ExeMakerMemory, so its choices
// carry over between openings. When open refuses, no dialog is shown.
void openExeMaker(const ExeMakerRequest& request, ExeMakerOpening& opening, QWidget* opener) {
  ExeMakerModel model(request, opening.place, opening.memory);
  if (!model.open(opening.services.tools.boxes)) return;
  ExeMakerDialog dialog(model, opening.services, opening.pages, opener);
  dialog.exec();
}

}  // namespace

PlayerDialog::PlayerDialog(PlayerModel& model, const char* templateName, ExeMakerOpening exeMaker, std::string iniFile,
                           QWidget* opener)
    : QDialog(opener), binder_(this), model_(model), exeMaker_(std::move(exeMaker)), iniFile_(std::move(iniFile)) {
  // The object name is the template name passed in, for example "PLKPLAY".
  setObjectName(QString::fromLatin1(templateName));
  setWindowTitle(QString::fromStdString(model.caption()));
}

QWidget* PlayerDialog::optionsGroup(PlayerControls& c, std::initializer_list<CheckRow> checks,
                                    std::span<const char* const> styles, std::initializer_list<CheckRow> styleChecks) {
  auto* group = withRole(new QGroupBox(this), "optionsGroup");
  auto* grid = new QGridLayout(group);
  // Rows 0 and 1 hold the loop and frame-rate boxes (controls 501 and 503), so the player's own
  // checks start at row 2 and span both columns.
  addCheckedBox(grid, 0, binder_, "Loop the playback (blank for infinite):", c.loop, 501, "loop");
  addCheckedBox(grid, 1, binder_, "Use this frame rate (blank for fast):", c.frameRate, 503, "frameRate");
  int row = 2;
  for (const CheckRow& check : checks) {
    grid->addWidget(withRole(binder_.check(check.label, *check.value), check.role), row++, 0, 1, 2);
  }
  QGroupBox* styleGroup = windowStyleGroup(group, binder_, styles, c.windowStyle);
  // "Always on top?" follows the style radios in the style group's own layout, and the player's
  // style checks come after it.
  styleGroup->layout()->addWidget(withRole(binder_.check("Always on top?", c.onTop), "onTop"));
  for (const CheckRow& check : styleChecks) {
    styleGroup->layout()->addWidget(withRole(binder_.check(check.label, *check.value), check.role));
  }
  grid->addWidget(styleGroup, row++, 0, 1, 2);
  // The disable group takes the last row, so row is not advanced.
  grid->addWidget(disableGroup(group, binder_, c.noPause, c.noSkipNext, c.noCancel), row, 0, 1, 2);
  return group;
}

void PlayerDialog::layOut(QWidget* options, QWidget* display, std::initializer_list<NumberRow> reading,
                          const char* helpTopic, const char* questionsPage) {
  // The dialog takes this layout as its own, so layOut is called once, after the option and
  // display groups exist.
  auto* column = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  columns->addWidget(options);
  auto* right = new QVBoxLayout;
  right->addWidget(display);
  right->addWidget(readingGroup(this, binder_, reading));
  columns->addLayout(right);
  column->addLayout(columns);

  auto* buttons = new QHBoxLayout;
  // "&Play" is control 1 and the default button; it only calls model_.play and leaves the dialog
  // open.
  QPushButton* play = withControlId(binder_.button("&Play", [this] { model_.play(exeMaker_.services); }), 1);
  play->setDefault(true);
  buttons->addWidget(play);
  addCancelAndDefaults(buttons, this, binder_, [this] { model_.defaults(); });
  buttons->addWidget(
      withRole(binder_.button("Set as Q&uick", [this] { model_.setAsQuick(exeMaker_.services.tools.boxes, iniFile_); }),
               "setAsQuick"));
  buttons->addWidget(
      withRole(binder_.button("Make &EXE", [this] { openExeMaker(model_.makeExe(), exeMaker_, this); }), "makeExe"));
  addPageButtons(buttons, binder_, exeMaker_.pages, exeMaker_.services.tools.boxes, helpTopic, questionsPage);
  column->addLayout(buttons);
  // Centring comes last, once the layout is complete.
  centreOver(this, parentWidget());
}

void PlayerDialog::reject() {
  // cancel runs before QDialog::reject, while the dialog and its bound fields still exist.
  model_.cancel();
  QDialog::reject();
}

}  // namespace frontend::dialogs
