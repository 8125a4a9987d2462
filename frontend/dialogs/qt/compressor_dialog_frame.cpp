/*
 * Builds the rows both compressor dialogs share into grids each dialog hands in, binding every
 * control through the binder to a field of the model's controls or job. Each row builder writes at
 * `row` and leaves it past its last row, so calls chain down a column. layOut then stacks the
 * output group, the two column grids side by side, the hint box and the tool button row into the
 * dialog's own layout. The bound lambdas capture the model, its job, the services and the passed
 * fields by reference, never the frame, so those must stay alive as long as the dialog.
 */
#include "frontend/dialogs/qt/compressor_dialog_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

namespace frontend::dialogs {

CompressorDialogFrame::CompressorDialogFrame(QDialog* dialog, DialogBinder& binder, CompressorModel& model,
                                             DialogServices& services, const SitePages& pages)
    : dialog_(dialog), binder_(binder), model_(model), services_(services), pages_(pages) {}

void CompressorDialogFrame::radioWithBox(QGridLayout* grid, int& row, const char* text, const char* role,
                                         std::function<bool()> isOn, std::function<void()> click, std::string& box,
                                         int controlId, std::function<bool()> boxEnabled) {
  // The radio goes in column 0 and its box in column 1 of the same row; `row` moves on only after
  // the box is placed.
  grid->addWidget(withRole(binder_.radio(text, std::move(isOn), std::move(click)), role), row, 0);
  // The number box is found by its control id rather than a role, and its enabled state follows
  // `boxEnabled`, not the radio.
  QLineEdit* edit = withControlId(binder_.number(box), controlId);
  binder_.enableWhen(edit, std::move(boxEnabled));
  grid->addWidget(edit, row++, 1);
}

void CompressorDialogFrame::peakRows(QGridLayout* grid, int& row, PeakRate& peak,
                                     const std::function<bool()>& specificEnabled) {
  // Both radios show the two states of peak.specific, and their boxes follow opposite answers of
  // specificEnabled, so box 525 is enabled exactly when box 526 is not. The negating lambda copies
  // specificEnabled because the reference it came in by is gone once peakRows returns.
  radioWithBox(
      grid, row, "multiple of the overall data rate:", "multipleRadio", [&peak] { return !peak.specific; },
      [&peak] { peak.specific = false; }, peak.multiple, 525, [specificEnabled] { return !specificEnabled(); });
  radioWithBox(
      grid, row, "specific data rate (bytes):", "specificRateRadio", [&peak] { return peak.specific; },
      [&peak] { peak.specific = true; }, peak.specificRate, 526, specificEnabled);
}

void CompressorDialogFrame::audioRows(QGridLayout* grid, int& row, bool& overwrite, bool& audio, std::string& level,
                                      const std::function<bool()>& audioEnabled) {
  // The overwrite check spans both columns on its own row; the audio check and level box 511 share
  // the next row, and only the box follows audioEnabled.
  grid->addWidget(withRole(binder_.check("Automatic overwrite?", overwrite), "overwrite"), row++, 0, 1, 2);
  grid->addWidget(withRole(binder_.check("Compress audio:", audio), "audio"), row, 0);
  QLineEdit* levelBox = withControlId(binder_.number(level), 511);
  binder_.enableWhen(levelBox, audioEnabled);
  grid->addWidget(levelBox, row++, 1);
}

void CompressorDialogFrame::previewRow(QGridLayout* grid, int& row, std::string& preview) {
  // The label and box 508 share one row; the box has no enabling rule.
  grid->addWidget(label("How many frames to preview during bandwidth allocation (2-64): "), row, 0);
  grid->addWidget(withControlId(binder_.number(preview), 508), row++, 1);
}


void CompressorDialogFrame::filterRows(QGridLayout* grid, int& row, ColourFilters& filters) {
  // addNumberRows answers the row past the five it adds, so writing it back to `row` lets the
  // caller carry on below the filters.
  row = addNumberRows(
      grid, row, binder_, dialog_,
      {{"Contrast - 0 (none) to 127 (max):", "contrast", &filters.contrast},
       {"Black clamp - 0 (none) to 255 (all):", "blackClamp", &filters.blackClamp},
       {"Brightness % - from 0 (dark) to 100 (no change) and up (bright):", "brightness", &filters.brightness},
       {"Gamma correct - from 0 (dark) to 1.0 (no change) and up (bright):", "gamma", &filters.gamma},
       {"Smooth % - 0 (none) to 100 (max): ", "smooth", &filters.smooth}});
}

void CompressorDialogFrame::frameRateRows(QGridLayout* grid, int& row, std::string& force, std::string& adjust,
                                          std::string& changed, std::string& key) {
  // Same as the filters: four label-and-box rows, `row` left after the last.
  row = addNumberRows(grid, row, binder_, dialog_,
                      {{"Force (no adding or removing) to:", "forceRate", &force},
                       {"Adjust (adds/removes frames) to:", "adjustRate", &adjust},
                       {"At % changed:", "changedPercent", &changed},
                       {"Key at least every:", "keyEvery", &key}});
}


void CompressorDialogFrame::geometryRows(QGridLayout* grid, int& row, FrameGeometry& geometry, std::string& start,
                                         std::string& end) {
  // Each entry is heading (null for none), label, bound string and object name; a heading takes a
  // row of its own across both columns before its box. The eight boxes and three headings use
  // eleven rows: "Frame size cropping" at r, Left at r+1, Top at r+2, and so on.
  const std::tuple<const char*, const char*, std::string*, const char*> boxes[] = {
      {"Frame size cropping", "Left", &geometry.left, "left"},
      {nullptr, "Top", &geometry.top, "top"},
      {nullptr, "Width", &geometry.width, "width"},
      {nullptr, "Height", &geometry.height, "height"},
      {"Scaled size", "Width", &geometry.scaledWidth, "scaledWidth"},
      {nullptr, "Height", &geometry.scaledHeight, "scaledHeight"},
      {"Frame range", "Start", &start, "start"},
      {nullptr, "End", &end, "end"},
  };
  for (const auto& [heading, text, value, role] : boxes) {
    if (heading) grid->addWidget(label(heading), row++, 0, 1, 2);
    grid->addWidget(label(text), row, 0);
    grid->addWidget(withRole(binder_.number(*value), role), row++, 1);
  }
}

void CompressorDialogFrame::soundRows(QGridLayout* grid, int& row, const char* rateLabel, std::string& rate,
                                      ExclusiveGroup& formats, const std::function<bool()>& audioEnabled) {
  // The rate label and box follow audioEnabled like the format radios, so the whole sound section
  // is disabled together.
  QLabel* rateText = label(rateLabel);
  QLineEdit* rateBox = withRole(binder_.number(rate), "rate");
  binder_.enableWhen(rateText, audioEnabled);
  binder_.enableWhen(rateBox, audioEnabled);
  grid->addWidget(rateText, row, 0);
  grid->addWidget(rateBox, row++, 1);
  // The four radios are group members 0 to 3 of `formats` in the order of kSoundFormatLabels, laid
  // out on one horizontal line that spans both columns and takes a single row.
  static constexpr const char* kRoles[] = {"format8Mono", "format8Stereo", "format16Mono", "format16Stereo"};
  auto* line = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    QRadioButton* format = withRole(binder_.groupMember(kSoundFormatLabels[i], formats, i), kRoles[i]);
    binder_.enableWhen(format, audioEnabled);
    line->addWidget(format);
  }
  grid->addLayout(line, row++, 0, 1, 2);
}


// Labels are children of the dialog, so the dialog owns and deletes them.
QLabel* CompressorDialogFrame::label(const char* text) { return new QLabel(QString::fromLatin1(text), dialog_); }

// The output box takes the stretch, so it widens with the dialog while "Browse..." keeps its size;
// the browse lambda captures the job and the choosers, not the frame.
QWidget* CompressorDialogFrame::outputGroup() {
  CompressorJob& job = model_.job;
  auto* group = withRole(new QGroupBox(QString::fromLatin1(job.outputGroupTitle()), dialog_), "outputGroup");
  auto* line = new QHBoxLayout(group);
  line->addWidget(withRole(binder_.text(job.output), "output"), 1);
  line->addWidget(
      withRole(binder_.button("Browse...", [&job, &choosers = services_.choosers] { job.browseOutput(choosers); }),
               "outputBrowse"));
  return group;
}

// The hint area has zero margins so its label and box line up with the rows above; box 521 is
// bound to job.hint.
QWidget* CompressorDialogFrame::hintBox(const char* text) {
  auto* area = new QWidget(dialog_);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel(QString::fromLatin1(text), area));
  QPlainTextEdit* box = withControlId(binder_.plainText(model_.job.hint), 521);
  // Fixed at four line spacings of the box's font: with a line spacing of 16 pixels the box is 64
  // pixels high.
  box->setFixedHeight(box->fontMetrics().lineSpacing() * 4);
  column->addWidget(box);
  return area;
}

// The output group goes on top, the two grids side by side below it, then the hint box, then the
// button row.
void CompressorDialogFrame::layOut(QGridLayout* left, QGridLayout* right, const char* hintLabel,
                                   const CompressorButtons& buttons) {
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* page = new QVBoxLayout(dialog_);
  page->addWidget(outputGroup());
  page->addLayout(columns);
  page->addWidget(hintBox(hintLabel));
  // Local references let the button lambdas capture the model and services directly, since the
  // frame is only used while the dialog is built.
  CompressorModel& model = model_;
  DialogServices& services = services_;
  // Run is enabled by job.runEnabled(); run and batch answer true only when the model's outcome is
  // Close.
  page->addLayout(toolButtonRow(
      dialog_, binder_,
      {buttons.runLabel, [&model] { return model.job.runEnabled(); },
       [&model, &services] { return model.run(services) == CompressorModel::Outcome::Close; },
       [&model, &services] { return model.sendBatch(services) == CompressorModel::Outcome::Close; },
       [&model] { model.defaults(); }, buttons.helpTopic, buttons.questionsPage},
      pages_, services.tools.boxes));
  // Centred over the parent the dialog was given, the opener.
  centreOver(dialog_, dialog_->parentWidget());
}

}  // namespace frontend::dialogs
