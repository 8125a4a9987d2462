/*
 * Builds the exe maker dialog out of a names group (inputs, output, overwrite), a player group
 * (switches and one radio button per operating system) and a row of tool buttons, each bound
 * through binder_ to a field of ExeMakerModel. Widgets write the model as the user edits them, and
 * the binder then shows the model again, so radio states and enabling come only from model_.system
 * and systemEnabled. Compile, batch and list actions run through the model with the dialog's
 * services. Cancelling lets the model act before the dialog closes.
 */
#include "frontend/dialogs/qt/exe_maker_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "frontend/model/version_check.h"

namespace frontend::dialogs {

ExeMakerDialog::ExeMakerDialog(ExeMakerModel& model, DialogServices& services, SitePages pages, QWidget* opener)
    : QDialog(opener), model_(model), services_(services), pages_(std::move(pages)), binder_(this) {
  setObjectName(QStringLiteral("ZET2EXE"));
  setWindowTitle(QStringLiteral("Zet Video to EXE Compiler..."));
  auto* column = new QVBoxLayout(this);
  auto* icon = withRole(new QLabel(QString::fromLatin1(model.icon()), this), "icon");
  column->addWidget(icon);
  column->addWidget(namesGroup());
  column->addWidget(playerGroup());
  // A Movra model points the tool row's questions link at the Movra page; every other kind gets
  // the Pelko page.
  const bool movra = model.kind() == PlayerKind::Movra;
  // Compile is enabled only while compileEnabled() holds; the fifth action, which the mixer uses
  // for its defaults, is empty here.
  column->addLayout(toolButtonRow(this, binder_,
                                  {"Co&mpile", [this] { return model_.compileEnabled(); },
                                   [this] { return model_.compile(services_); },
                                   [this] { return model_.sendBatch(services_); }, [] {}, "zet2exe",
                                   movra ? kMovraQuestionsPage : kPelkoQuestionsPage},
                                  pages_, services.tools.boxes));
  // Nothing to go back to: the switches are the player's.
  if (auto* defaults = findChild<QPushButton*>(QStringLiteral("control600"))) defaults->hide();
  // Centred last, because centreOver sizes the dialog from sizeHint, which must already cover
  // every group added above.
  centreOver(this, opener);
}

QWidget* ExeMakerDialog::namesGroup() {
  auto* group = withRole(new QGroupBox(QString::fromStdString(model_.outputGroup()), this), "outputGroup");
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Input:"), group), 0, 0);
  QLineEdit* inputs = withControlId(binder_.text(model_.inputs), 500);
  // The box refuses characters past kExeInputsLimit, so the model never receives a longer input
  // string from typing.
  inputs->setMaxLength(static_cast<int>(kExeInputsLimit));
  grid->addWidget(inputs, 0, 1);
  // Browsing changes the model outside a bound widget; binder_.button refreshes afterwards, so the
  // chosen name appears in the box.
  grid->addWidget(
      withRole(binder_.button("Browse...", [this] { model_.browseInputs(services_.choosers); }), "inputBrowse"), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Output:"), group), 1, 0);
  grid->addWidget(withRole(binder_.text(model_.output), "output"), 1, 1);
  grid->addWidget(
      withRole(binder_.button("Browse...", [this] { model_.browseOutput(services_.choosers); }), "outputBrowse"), 1, 2);
  grid->addWidget(withRole(binder_.check("Automatic overwrite?", model_.overwrite), "overwrite"), 2, 1);
  return group;
}

QWidget* ExeMakerDialog::playerGroup() {
  auto* group = withRole(new QGroupBox(this), "playerGroup");
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Compile using what player switches:"), group), 0, 0);
  grid->addWidget(withRole(binder_.text(model_.switches), "switches"), 0, 1);
  grid->addWidget(withRole(binder_.button("List...", [this] { model_.list(services_); }), "list"), 0, 2);
  auto* systems = withRole(new QGroupBox(QStringLiteral("Compile for what Operating System:"), group), "systemGroup");
  auto* column = new QVBoxLayout(systems);
  // The index is both the value written to model_.system and the role's suffix: index 1 gives the
  // role "system1".
  for (std::size_t index = 0; index < kExeSystems.size(); ++index) {
    const int system = static_cast<int>(index);
    // A button is on only while model_.system equals its index, so a click sets the field and the
    // binder's refresh turns the other buttons off.
    QRadioButton* radio = binder_.radio(kExeSystems[index], [this, system] { return model_.system == system; },
                                        [this, system] { model_.system = system; });
    // Checked now and on every refresh, so a button's enabling follows the model as it changes.
    binder_.enableWhen(radio, [this, system] { return model_.systemEnabled(system); });
    column->addWidget(withRole(radio, ("system" + std::to_string(index)).c_str()));
  }
  grid->addWidget(systems, 1, 0, 1, 3);
  return group;
}

void ExeMakerDialog::reject() {
  // Escape and the close box come here too, so the model's cancel runs on every way of closing
  // without compiling.
  model_.cancel();
  QDialog::reject();
}

}  // namespace frontend::dialogs
