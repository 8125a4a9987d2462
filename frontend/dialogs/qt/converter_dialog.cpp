/*
 * Builds the converter dialog from its model: the output group on top, the video group in the left
 * column, the palette and audio groups on the right, and the tool button row underneath. Every
 * control is bound through binder_ to a field of model_.controls, and each group's widgets get a
 * model predicate for their enabled state, the group's master check box left out. Rule checks,
 * output-type choices and clicks on any checkable button reach the model first and
 * binder_.refresh() after. Rejection stores the switches through the model's cancel before
 * closing.
 */
#include "frontend/dialogs/qt/converter_dialog.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "frontend/dialogs/model/compressor_controls.h"
#include "frontend/dialogs/qt/choice_menu.h"
#include "frontend/dialogs/qt/control_rows.h"
#include "frontend/model/version_check.h"

namespace frontend::dialogs {
namespace {

QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

}  // namespace

ConverterDialog::ConverterDialog(ConverterModel& model, DialogServices& services, SitePages pages, QWidget* opener)
    : QDialog(opener), model_(model), services_(services), pages_(std::move(pages)), binder_(this) {
  setObjectName(QStringLiteral("MOVRACONV"));
  setWindowTitle(QString::fromStdString(model.caption()));
  auto* column = new QVBoxLayout(this);
  column->addWidget(outputGroup());
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(videoGroup());
  columns->addLayout(left);
  auto* right = new QVBoxLayout;
  right->addWidget(paletteGroup());
  right->addWidget(audioGroup());
  columns->addLayout(right);
  column->addLayout(columns);
  // Run and batch hand their model results straight back through model_ and services_; "C&onvert"
  // is enabled by model.runEnabled(), and help opens the "movraconv" topic.
  column->addLayout(toolButtonRow(this, binder_,
                                  {"C&onvert", [&model] { return model.runEnabled(); },
                                   [this] { return model_.run(services_); },
                                   [this] { return model_.sendBatch(services_); }, [&model] { model.defaults(); },
                                   "movraconv", kMovraQuestionsPage},
                                  pages_, services.tools.boxes));
  // Every check box and radio proposes the output name again, not only the
  // ones that change its kind.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    // findChildren runs after every group is built, so each check box and radio above is
    // connected; push buttons are skipped. clicked fires on user clicks only, not when a state is
    // set from code.
    if (!button->isCheckable()) continue;
    connect(button, &QAbstractButton::clicked, this, [this] {
      model_.controlChanged();
      binder_.refresh();
    });
  }
  centreOver(this, opener);
}

QCheckBox* ConverterDialog::ruleCheck(const char* label, const char* role, bool& value,
                                      std::function<void(ConverterModel&, bool)> set) {
  // The check box is bound to `value`; on toggled the model setter also runs, then the binder
  // refreshes.
  QCheckBox* box = withRole(binder_.check(label, value), role);
  // A std::function rather than the member pointer itself: g++ at -O1 warns,
  // wrongly, that a member pointer held by the slot may be uninitialised.
  connect(box, &QCheckBox::toggled, this, [this, set = std::move(set)](bool on) {
    set(model_, on);
    binder_.refresh();
  });
  return box;
}

QWidget* ConverterDialog::outputGroup() {
  // The group title comes from the model, converted from Latin-1.
  auto* group = withRole(new QGroupBox(QString::fromLatin1(model_.outputGroupTitle().c_str()), this), "outputGroup");
  auto* row = new QHBoxLayout(group);
  row->addWidget(withRole(binder_.text(model_.output), "output"), 1);
  row->addWidget(
      withRole(binder_.button("Browse...", [this] { model_.browseOutput(services_.choosers); }), "outputBrowse"));
  // The binder's action is empty; the menu comes from a separate clicked connection with this
  // dialog as its context.
  QPushButton* type = withRole(binder_.button("Output type...", [] {}), "outputType");
  connect(type, &QPushButton::clicked, this, [this, type] {
    // The entry index and the OutputType value are cast into each other, so outputTypeEntries()
    // must list the types in the enum's order.
    const auto chosen = chooseAtButton(type, outputTypeEntries(), static_cast<int>(model_.outputType()));
    // Closing the menu without a choice changes nothing and skips the refresh.
    if (!chosen) return;
    model_.chooseOutputType(static_cast<OutputType>(*chosen));
    binder_.refresh();
  });
  row->addWidget(type);
  // The overwrite check has no enabling rule, so it stays usable whatever else is off.
  row->addWidget(withRole(binder_.check("Automatic overwrite?", model_.controls.overwrite), "overwrite"));
  return group;
}

QWidget* ConverterDialog::videoGroup() {
  ConverterControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "videoGroup");
  auto* grid = new QGridLayout(group);
  // The video check spans row 0 and the number boxes start at row 1 beneath it.
  QCheckBox* video = ruleCheck("Convert &Video:", "video", c.video, &ConverterModel::setVideo);
  grid->addWidget(video, 0, 0, 1, 2);
  int row = addNumberRows(grid, 1, binder_, group,
                          {{"Force (no adding or removing) to:", "forceRate", &c.forceRate},
                           {"Adjust (adds/removes frames) to:", "adjustRate", &c.adjustRate},
                           {"Frame range Start:", "frameStart", &c.frameStart},
                           {"Frame range End:", "frameEnd", &c.frameEnd},
                           {"Left:", "cropLeft", &c.cropLeft},
                           {"Top:", "cropTop", &c.cropTop},
                           {"Width:", "cropWidth", &c.cropWidth},
                           {"Height:", "cropHeight", &c.cropHeight},
                           {"Scaled Width:", "scaledWidth", &c.scaledWidth},
                           {"Scaled Height:", "scaledHeight", &c.scaledHeight},
                           {"Contrast - 0 (none) to 127 (max):", "contrast", &c.contrast},
                           {"Black clamp - 0 (none) to 255 (all):", "blackClamp", &c.blackClamp},
                           {"Brightness % - from 0 (dark) to 100 (no change) and up (bright):", "brightness",
                            &c.brightness},
                           {"Gamma correct - from 0 (dark) to 1.0 (no change) and up (bright):", "gamma", &c.gamma},
                           {"Smooth % - 0 (none) to 100 (max): ", "smooth", &c.smooth}});
  // Scaling type, the de-interlacing row and the 256-colour rule follow the fifteen number rows,
  // each on a row of its own.
  grid->addWidget(scalingTypeButton(binder_, c.scalingType), row++, 0);
  grid->addLayout(deinterlaceRow(binder_, c.denoise, c.deinterlace), row++, 0, 1, 2);
  grid->addWidget(ruleCheck("Output as 256 colors (uncheck for true-color conversions):", "colours256", c.colours256,
                            &ConverterModel::setColours256),
                  row, 0, 1, 2);
  // findChildren sees every widget of the group, those inside nested layouts too, labels included.
  // The video check is left out so it can always be turned back on.
  for (QWidget* child : group->findChildren<QWidget*>()) {
    if (child != video) binder_.enableWhen(child, [this] { return model_.videoControlsEnabled(); });
  }
  return group;
}

QWidget* ConverterDialog::paletteGroup() {
  ConverterControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "paletteGroup");
  auto* grid = new QGridLayout(group);
  // The palette group has no master check, so its number boxes start at row 0.
  int row = addNumberRows(grid, 0, binder_, group,
                          {{"To use:", "paletteEntries", &c.paletteEntries},
                           {"To begin at:", "paletteBegin", &c.paletteBegin},
                           {"To rotate:", "paletteRotate", &c.paletteRotate},
                           {"Calculate a new optimized palette for every how many frames:", "paletteEvery",
                            &c.paletteEvery}});
  grid->addWidget(label("Use palette from:", group), row++, 0);
  // The two source radios are the two states of paletteFromFile: "The input file" is on when it is
  // false.
  grid->addWidget(withRole(binder_.radio("The input file", [&c] { return !c.paletteFromFile; },
                                         [&c] { c.paletteFromFile = false; }),
                           "paletteFromInput"),
                  row++, 0);
  auto* file = new QHBoxLayout;
  file->addWidget(withRole(binder_.radio("File:", [&c] { return c.paletteFromFile; },
                                         [&c] { c.paletteFromFile = true; }),
                           "paletteFromFile"));
  // The palette name box is found by control id 585.
  QLineEdit* name = withControlId(binder_.text(c.paletteName), 585);
  QPushButton* browse =
      withRole(binder_.button("...", [this] { model_.browsePalette(services_.choosers); }), "paletteBrowse");
  file->addWidget(name, 1);
  file->addWidget(browse);
  grid->addLayout(file, row++, 0, 1, 2);
  // The choices have a grid of their own: in the number boxes' columns the
  // long palette label and the three radios would add up to a dialog wider
  // than the screen.
  auto* choiceGrid = new QGridLayout;
  int choiceRow = 0;
  // Each call adds one row to the choice grid: the title in column 0 and radio i in column i+1, on
  // when the int field equals i. Names are role plus index, so "Always" under halftoning is
  // "halftoning1".
  const auto choices = [&](const char* title, const char* role, int& value,
                           std::initializer_list<const char*> entries) {
    choiceGrid->addWidget(label(title, group), choiceRow, 0);
    int index = 0;
    for (const char* entry : entries) {
      choiceGrid->addWidget(withRole(binder_.radio(entry, [&value, index] { return value == index; },
                                                   [&value, index] { value = index; }),
                                     (std::string(role) + std::to_string(index)).c_str()),
                            choiceRow, index + 1);
      ++index;
    }
    ++choiceRow;
  };
  choices("Windows system colors:", "systemColours", c.systemColours, {"On new palettes", "Always", "Never"});
  choices("Perform halftoning:", "halftoning", c.halftoning, {"On high-color", "Always", "Never"});
  choices("On 8-bit input file:", "eightBitInput", c.eightBitInput,
          {"Use existing palette", "Create new", "New on changes"});
  grid->addLayout(choiceGrid, row++, 0, 1, 2);
  // Every palette widget follows paletteControlsEnabled; the name box and its "..." button are
  // then given paletteNameEnabled.
  for (QWidget* child : group->findChildren<QWidget*>()) {
    binder_.enableWhen(child, [this] { return model_.paletteControlsEnabled(); });
  }
  binder_.enableWhen(name, [this] { return model_.paletteNameEnabled(); });
  binder_.enableWhen(browse, [this] { return model_.paletteNameEnabled(); });
  return group;
}

QWidget* ConverterDialog::audioGroup() {
  ConverterControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "audioGroup");
  auto* grid = new QGridLayout(group);
  QCheckBox* audio = ruleCheck("Convert &Audio:", "audio", c.audio, &ConverterModel::setAudio);
  grid->addWidget(audio, 0, 0, 1, 2);
  // Row 0 holds the audio check, so the three number boxes take rows 1 to 3.
  int row = addNumberRows(grid, 1, binder_, group,
                          {{"Start input at (ms):", "inputStart", &c.inputStart},
                           {"End input at (ms):", "inputEnd", &c.inputEnd},
                           {"Skip into file (bytes):", "skipBytes", &c.skipBytes}});
  // Each format group is one row of the audio grid: its rate box ("Rate" added to the role), then
  // the four formats in a 2 by 2 grid at row 1 + i / 2, column i % 2, so index 3 sits at row 2,
  // column 1. The prefix goes before each label, giving "To 8-bit/mono".
  const auto formatGroup = [&](const char* title, const char* role, std::string& rate, ExclusiveGroup& formats,
                               const char* prefix) {
    auto* box = withRole(new QGroupBox(QString::fromLatin1(title), group), role);
    auto* layout = new QGridLayout(box);
    layout->addWidget(label("Rate (11025, etc):", box), 0, 0);
    layout->addWidget(withRole(binder_.number(rate), (std::string(role) + "Rate").c_str()), 0, 1);
    for (int i = 0; i < 4; ++i) {
      const std::string text = std::string(prefix) + kSoundFormatLabels[i];
      layout->addWidget(withRole(binder_.groupMember(text.c_str(), formats, i),
                                 (std::string(role) + std::to_string(i)).c_str()),
                        1 + i / 2, i % 2);
    }
    grid->addWidget(box, row++, 0, 1, 2);
  };
  formatGroup(" Convert O&utput format: ", "outputFormat", c.outputRate, c.outputFormat, "To ");
  formatGroup(" O&verride input format: ", "overrideFormat", c.overrideRate, c.overrideFormat, "As ");
  // The track row comes last, so `row` is not advanced past it.
  grid->addWidget(label("Input from track:", group), row, 0);
  grid->addWidget(withRole(binder_.number(c.track), "track"), row, 1);
  for (QWidget* child : group->findChildren<QWidget*>()) {
    // As with video, the audio check stays enabled so the group can be switched back on.
    if (child != audio) binder_.enableWhen(child, [this] { return model_.audioControlsEnabled(); });
  }
  return group;
}

// "&Cancel", Escape and the close box all end here, and the model stores the switches first.
void ConverterDialog::reject() {
  model_.cancel();
  QDialog::reject();
}

}  // namespace frontend::dialogs
