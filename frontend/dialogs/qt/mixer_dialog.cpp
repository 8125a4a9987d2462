/*
 * Builds the Movra or Pelko sound mixer dialog over one MixerModel: an output group on top, the
 * mixing options and the input-format overrides side by side beneath it, then the tool button row.
 * Every field is a plain member of model_ or model_.controls, bound through binder_ so that edits
 * write the model and refresh shows it back. The two sets of radio buttons are ExclusiveGroup
 * members and may be left all off. The mixer kind chooses the object name, the help names and
 * whether the Movra audio check appears. Cancelling passes through the model first.
 */
#include "frontend/dialogs/qt/mixer_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "frontend/model/version_check.h"

namespace frontend::dialogs {
namespace {

// Creates a label owned by the parent widget, so Qt deletes it along with that widget.
QLabel* label(const std::string& text, QWidget* parent) { return new QLabel(QString::fromStdString(text), parent); }

}  // namespace

MixerDialog::MixerDialog(MixerModel& model, DialogServices& services, SitePages pages, QWidget* opener)
    : QDialog(opener), model_(model), services_(services), pages_(std::move(pages)), binder_(this) {
  // Read once; any kind but Pelko is treated as Movra for names and pages.
  const bool pelko = model.kind() == MixerKind::Pelko;
  setObjectName(QString::fromLatin1(pelko ? "PELKOMIX" : "MOVRAMIX"));
  setWindowTitle(QString::fromStdString(model.caption()));
  auto* column = new QVBoxLayout(this);
  column->addWidget(namesGroup());
  auto* columns = new QHBoxLayout;
  columns->addWidget(mixGroup());
  columns->addWidget(soundGroup());
  column->addLayout(columns);
  // &Mix is always enabled, unlike the exe maker's compile button, and the fifth action calls the
  // model's defaults().
  column->addLayout(toolButtonRow(this, binder_,
                                  {"&Mix", [] { return true; }, [this] { return model_.run(services_); },
                                   [this] { return model_.sendBatch(services_); }, [&model] { model.defaults(); },
                                   pelko ? "pelkomix" : "movramix",
                                   pelko ? kPelkoQuestionsPage : kMovraQuestionsPage},
                                  pages_, services.tools.boxes));
  // Centred last, so the size taken from sizeHint covers every group.
  centreOver(this, opener);
}

QWidget* MixerDialog::namesGroup() {
  auto* group = withRole(new QGroupBox(QStringLiteral(" &Output file info: "), this), "outputGroup");
  auto* grid = new QGridLayout(group);
  grid->addWidget(label("Sound:", group), 0, 0);
  grid->addWidget(withControlId(binder_.text(model_.sound), 500), 0, 1);
  grid->addWidget(
      withRole(binder_.button("Browse...", [this] { model_.browseSound(services_.choosers); }), "soundBrowse"), 0, 2);
  // The note spans columns 1 and 2 under the sound box and its Browse button.
  grid->addWidget(label(kSoundNote, group), 1, 1, 1, 2);
  grid->addWidget(label("Output:", group), 2, 0);
  grid->addWidget(withRole(binder_.text(model_.output), "output"), 2, 1);
  grid->addWidget(
      withRole(binder_.button("Browse...", [this] { model_.browseOutput(services_.choosers); }), "outputBrowse"), 2, 2);
  // Unlike the output name, the overwrite flag lives in the controls.
  grid->addWidget(withRole(binder_.check("Automatic overwrite?", model_.controls.overwrite), "overwrite"), 3, 1);
  return group;
}

QWidget* MixerDialog::mixGroup() {
  MixerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(this), "mixGroup");
  auto* grid = new QGridLayout(group);
  // Each row added advances the counter, so the optional Pelko check pushes the output format
  // group one row lower.
  int row = 0;
  grid->addWidget(withRole(binder_.check("Loop input audio", c.loop), "loop"), row++, 0, 1, 2);
  // The track label comes from the model, while the other labels are fixed; each tuple points at
  // the control field its number box writes.
  const std::tuple<std::string, const char*, std::string*> boxes[] = {
      {"Sound compression level (0=perceptually lossless, 4=barely lossy, 99=very lossy):", "level", &c.level},
      {model_.trackLabel(), "track", &c.track},
      {"Force frame rate (fractional frame rates ok):", "forceRate", &c.forceRate},
      {"Start mixing at what frame (use minus to specify milliseconds):", "startFrame", &c.startFrame},
  };
  // number() lets only digits, a leading minus, '.' and ';' be typed, so a negative start frame in
  // milliseconds can be entered.
  for (const auto& [text, role, value] : boxes) {
    grid->addWidget(label(text, group), row, 0);
    grid->addWidget(withRole(binder_.number(*value), role), row++, 1);
  }
  // Only the Pelko mixer shows the Movra audio check; for Movra the field gets no widget and the
  // rows below stay where they are.
  if (model_.kind() == MixerKind::Pelko) {
    grid->addWidget(withRole(binder_.check("Use Movra Audio compression", c.movraAudio), "movraAudio"), row++, 0, 1,
                    2);
  }
  auto* output = withRole(new QGroupBox(QStringLiteral(" O&utput sound format: "), group), "outputFormat");
  auto* formats = new QGridLayout(output);
  formats->addWidget(label("Rate (11025, etc):", output), 0, 0);
  formats->addWidget(withRole(binder_.number(c.outputRate), "outputRate"), 0, 1);
  static constexpr const char* kConvert[] = {"Convert to 8-bit/mono", "Convert to 8-bit/stereo",
                                             "Convert to 16-bit/mono", "Convert to 16-bit/stereo"};
  // Two buttons per row: i = 0 and 1 go to row 1, i = 2 and 3 to row 2, in column i % 2.
  for (int i = 0; i < 4; ++i) {
    formats->addWidget(withRole(binder_.groupMember(kConvert[i], c.outputFormat, i),
                                ("outputFormat" + std::to_string(i)).c_str()),
                       1 + i / 2, i % 2);
  }
  // The output format box spans both columns on the row after the last one used.
  grid->addWidget(output, row, 0, 1, 2);
  return group;
}

QWidget* MixerDialog::soundGroup() {
  MixerControls& c = model_.controls;
  auto* group = withRole(new QGroupBox(QStringLiteral(" O&verride input format: "), this), "overrideFormat");
  auto* grid = new QGridLayout(group);
  int row = 0;
  const std::tuple<const char*, const char*, std::string*> boxes[] = {
      {"Rate (11025, etc):", "overrideRate", &c.overrideRate},
      {"Start input at (ms):", "inputStart", &c.inputStart},
      {"End input at (ms):", "inputEnd", &c.inputEnd},
      {"Input from track:", "inputTrack", &c.inputTrack},
      {"Skip into (bytes):", "skipBytes", &c.skipBytes},
  };
  for (const auto& [text, role, value] : boxes) {
    grid->addWidget(label(text, group), row, 0);
    grid->addWidget(withRole(binder_.number(*value), role), row++, 1);
  }
  static constexpr const char* kTreatAs[] = {"Treat as 8-bit/mono", "Treat as 8-bit/stereo", "Treat as 16-bit/mono",
                                             "Treat as 16-bit/stereo", "Mix as non-sound"};
  // The fifth entry, i = 4, goes to row + 2 in column 0, so "Mix as non-sound" sits alone on the
  // last row.
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(withRole(binder_.groupMember(kTreatAs[i], c.treatAs, i), ("treatAs" + std::to_string(i)).c_str()),
                    row + i / 2, i % 2);
  }
  return group;
}

void MixerDialog::reject() {
  // Escape and the close box come here too, so the model's cancel runs on every way of closing
  // without mixing.
  model_.cancel();
  QDialog::reject();
}

}  // namespace frontend::dialogs
