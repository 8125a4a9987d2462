#include "frontend/dialogs/qt/pelko_compressor_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <tuple>

#include "frontend/frontend_config.h"
#include "frontend/model/version_check.h"

namespace frontend::dialogs {
namespace {

using DataRate = PelkoCompressorControls::DataRate;

}  // namespace

PelkoCompressorDialog::PelkoCompressorDialog(PelkoCompressorModel& model, DialogServices& services,
                                             const SitePages& pages, QWidget* opener)
    : QDialog(opener), model_(model), binder_(this) {
  setObjectName(QStringLiteral("PLKCOMP"));
  setWindowTitle(QString::fromStdString(model.job.caption()));
  PelkoCompressorControls& c = model.controls;
  CompressorDialogFrame frame(this, binder_, model.job, services);
  const auto audio = [&model] { return model.audioControlsEnabled(); };
  const auto dataRateRadio = [this, &c](const char* text, DataRate choice, const char* role) {
    return withRole(binder_.radio(
                        text, [&c, choice] { return c.dataRate == choice; }, [&c, choice] { c.dataRate = choice; }),
                    role);
  };
  // Each entry of a three-way choice is a radio of `value`.
  const auto choiceRow = [this](const char* heading, const char* const entries[3], int& value, const char* role) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(heading), this));
    for (int i = 0; i < 3; ++i) {
      row->addWidget(withRole(binder_.radio(
                                  entries[i], [&value, i] { return value == i; }, [&value, i] { value = i; }),
                              (std::string(role) + std::to_string(i)).c_str()));
    }
    return row;
  };

  // Left: rates, audio, preview, frame rates, doubling, filters.
  auto* left = new QGridLayout;
  int row = 0;
  left->addWidget(dataRateRadio("Compress to a data rate (bytes):", DataRate::Bytes, "dataRateRadio"), row, 0);
  QLineEdit* bytes = withControlId(binder_.number(c.bytes), 506);
  binder_.enableWhen(bytes, [&model] { return model.bytesEnabled(); });
  left->addWidget(bytes, row++, 1);
  left->addWidget(dataRateRadio("Compress to a % of the original:", DataRate::PerCent, "percentageRadio"), row, 0);
  QLineEdit* percentage = withControlId(binder_.number(c.percentage), 507);
  binder_.enableWhen(percentage, [&model] { return model.percentageEnabled(); });
  left->addWidget(percentage, row++, 1);
  left->addWidget(dataRateRadio("Compress losslessly", DataRate::Losslessly, "losslesslyRadio"), row++, 0, 1, 2);
  frame.peakRows(left, row, c.peak, [&model] { return model.specificRateEnabled(); });
  left->addWidget(withRole(binder_.check("Automatic overwrite?", c.overwrite), "overwrite"), row++, 0, 1, 2);
  left->addWidget(withRole(binder_.check("Compress audio:", c.audio), "audio"), row, 0);
  QLineEdit* level = withControlId(binder_.number(c.level), 511);
  binder_.enableWhen(level, audio);
  left->addWidget(level, row++, 1);
  left->addWidget(withRole(binder_.check("Use Movra Audio compression", c.movraAudio), "movraAudio"), row++, 0, 1, 2);
  left->addWidget(frame.label("How many frames to preview during bandwidth allocation (2-64): "), row, 0);
  left->addWidget(withControlId(binder_.number(c.preview), 508), row++, 1);
  frame.frameRateRows(left, row, c.forceRate, c.adjustRate, c.changedPercent, c.keyEvery);
  auto* doubling = new QHBoxLayout;
  doubling->addWidget(
      withRole(binder_.groupMember("Interlaced", c.doubling, PelkoCompressorControls::kInterlaced), "interlaced"));
  doubling->addWidget(
      withRole(binder_.groupMember("Doubled", c.doubling, PelkoCompressorControls::kDoubled), "doubled"));
  doubling->addWidget(withRole(binder_.check("Ring frame?", c.ringFrame), "ringFrame"));
  left->addLayout(doubling, row++, 0, 1, 2);
  frame.filterRows(left, row, c.filters);
  auto* deinterlace = new QHBoxLayout;
  deinterlace->addWidget(withRole(binder_.check("De-noise:", c.denoise), "denoise"));
  deinterlace->addWidget(
      withRole(binder_.groupMember("Even lines", c.deinterlace.lines, Deinterlace::kEven), "evenLines"));
  deinterlace->addWidget(
      withRole(binder_.groupMember("Odd lines", c.deinterlace.lines, Deinterlace::kOdd), "oddLines"));
  deinterlace->addWidget(withRole(binder_.check("Blended", c.deinterlace.blended), "blended"));
  left->addLayout(deinterlace, row++, 0, 1, 2);

  // Right: sizes, range, sound, palette.
  auto* right = new QGridLayout;
  row = 0;
  frame.geometryRows(right, row, c.geometry, c.start, c.end);
  QLabel* rateLabel = frame.label("Convert to:  frequency (11025, etc):");
  QLineEdit* rate = withRole(binder_.number(c.rate), "rate");
  binder_.enableWhen(rateLabel, audio);
  binder_.enableWhen(rate, audio);
  right->addWidget(rateLabel, row, 0);
  right->addWidget(rate, row++, 1);
  static constexpr const char* kFormats[] = {"8-bit/mono", "8-bit/stereo", "16-bit/mono", "16-bit/stereo"};
  right->addLayout(frame.soundFormats(c.soundFormat, kFormats, audio), row++, 0, 1, 2);
  const std::tuple<const char*, std::string*, const char*> palette[] = {
      {"To use:", &c.paletteEntries, "paletteEntries"},
      {"To begin at:", &c.paletteStart, "paletteStart"},
      {"To rotate:", &c.paletteRotate, "paletteRotate"},
      {"Calculate a new optimized palette for every how many frames:", &c.paletteFrames, "paletteFrames"},
  };
  for (const auto& [text, value, role] : palette) {
    right->addWidget(frame.label(text), row, 0);
    right->addWidget(withRole(binder_.number(*value), role), row++, 1);
  }
  auto* source = new QHBoxLayout;
  source->addWidget(frame.label("Use palette from:"));
  source->addWidget(
      withRole(binder_.radio(
                   "The input file", [&c] { return !c.paletteFromFile; }, [&c] { c.paletteFromFile = false; }),
               "paletteFromInput"));
  source->addWidget(withRole(binder_.radio(
                                 "File:", [&c] { return c.paletteFromFile; }, [&c] { c.paletteFromFile = true; }),
                             "paletteFromFile"));
  QLineEdit* paletteFile = withControlId(binder_.text(c.paletteFile), 585);
  binder_.enableWhen(paletteFile, [&model] { return model.paletteFileEnabled(); });
  source->addWidget(paletteFile, 1);
  QPushButton* browse = withRole(binder_.button("...",
                                                [this, &model, &services] {
                                                  model.browsePalette(services.choosers, model.job.path());
                                                  binder_.refresh();
                                                }),
                                 "paletteBrowse");
  binder_.enableWhen(browse, [&model] { return model.paletteFileEnabled(); });
  source->addWidget(browse);
  right->addLayout(source, row++, 0, 1, 2);
  right->addLayout(choiceRow("Windows system colors:", kSystemColourChoices, c.systemColours, "systemColours"), row++,
                   0, 1, 2);
  right->addLayout(choiceRow("Perform halftoning:", kHalftoningChoices, c.halftoning, "halftoning"), row++, 0, 1, 2);
  right->addLayout(choiceRow("On 8-bit input file:", kEightBitInputChoices, c.eightBitInput, "eightBitInput"), row++, 0,
                   1, 2);
  right->addWidget(frame.scalingTypeButton(c.scalingType), row++, 0);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* page = new QVBoxLayout(this);
  page->addWidget(frame.outputGroup());
  page->addLayout(columns);
  page->addWidget(frame.hintBox("Hint entry (start, end, rate, peak, key?):"));
  page->addLayout(
      toolButtonRow(this, binder_,
                    {"&Pelko", [&model] { return model.job.runEnabled(); },
                     [&model, &services] { return model.run(services) == PelkoCompressorModel::Outcome::Close; },
                     [&model, &services] { return model.sendBatch(services) == PelkoCompressorModel::Outcome::Close; },
                     [&model] { model.defaults(); }, config::help::kPelkoCompressor, kPelkoQuestionsPage},
                    pages, services.tools.boxes));
  centreOver(this, opener);
}

void PelkoCompressorDialog::reject() {
  model_.cancel();
  QDialog::reject();
}

void openPelkoCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener) {
  std::optional<CompressorJob> job =
      CompressorJob::open(kPelkoCompressorProgram, selection, place, services.files, services.tools.boxes);
  if (!job) return;
  PelkoCompressorModel model(std::move(*job), storedSwitches);
  PelkoCompressorDialog dialog(model, services, pages, opener);
  dialog.exec();
}

}  // namespace frontend::dialogs
