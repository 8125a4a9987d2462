#include "frontend/dialogs/qt/movra_compressor_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <iterator>
#include <optional>

#include "frontend/frontend_config.h"
#include "frontend/model/version_check.h"

namespace frontend::dialogs {

MovraCompressorDialog::MovraCompressorDialog(MovraCompressorModel& model, DialogServices& services,
                                             const SitePages& pages, QWidget* opener)
    : QDialog(opener), model_(model), binder_(this) {
  setObjectName(QStringLiteral("MOVRACOMP"));
  setWindowTitle(QString::fromStdString(model.job.caption()));
  MovraCompressorControls& c = model.controls;
  CompressorDialogFrame frame(this, binder_, model.job, services);
  const auto audio = [&model] { return model.audioControlsEnabled(); };

  // Left: rates, audio, preview, filters, de-interlacing.
  auto* left = new QGridLayout;
  int row = 0;
  left->addWidget(
      withRole(binder_.radio(
                   "Compress to a data rate (bytes):", [&c] { return !c.perCent; }, [&c] { c.perCent = false; }),
               "dataRateRadio"),
      row, 0);
  QLineEdit* bytes = withControlId(binder_.number(c.dataRate), 506);
  binder_.enableWhen(bytes, [&model] { return model.dataRateEnabled(); });
  left->addWidget(bytes, row++, 1);
  left->addWidget(
      withRole(binder_.radio(
                   "Compress to a % of the original:", [&c] { return c.perCent; }, [&c] { c.perCent = true; }),
               "percentageRadio"),
      row, 0);
  QLineEdit* percentage = withControlId(binder_.number(c.percentage), 507);
  binder_.enableWhen(percentage, [&model] { return model.percentageEnabled(); });
  left->addWidget(percentage, row++, 1);
  frame.peakRows(left, row, c.peak, [&model] { return model.specificRateEnabled(); });
  left->addWidget(withRole(binder_.check("Automatic overwrite?", c.overwrite), "overwrite"), row++, 0, 1, 2);
  left->addWidget(withRole(binder_.check("Compress audio:", c.audio), "audio"), row, 0);
  QLineEdit* level = withControlId(binder_.number(c.level), 511);
  binder_.enableWhen(level, audio);
  left->addWidget(level, row++, 1);
  left->addWidget(frame.label("How many frames to preview during bandwidth allocation (2-64): "), row, 0);
  left->addWidget(withControlId(binder_.number(c.preview), 508), row++, 1);
  frame.filterRows(left, row, c.filters);
  auto* deinterlace = new QHBoxLayout;
  deinterlace->addWidget(withRole(binder_.check("De-noise:", c.denoise), "denoise"));
  deinterlace->addWidget(
      withRole(binder_.groupMember("Even lines", c.deinterlace.lines, Deinterlace::kEven), "evenLines"));
  deinterlace->addWidget(
      withRole(binder_.groupMember("Odd lines", c.deinterlace.lines, Deinterlace::kOdd), "oddLines"));
  deinterlace->addWidget(withRole(binder_.check("Blended", c.deinterlace.blended), "blended"));
  left->addLayout(deinterlace, row++, 0, 1, 2);

  // Right: frame rates, scaling, sizes, range, sound.
  auto* right = new QGridLayout;
  row = 0;
  frame.frameRateRows(right, row, c.forceRate, c.adjustRate, c.changedPercent, c.keyEvery);
  right->addWidget(frame.scalingTypeButton(c.scalingType), row, 0);
  right->addWidget(withRole(binder_.check("Include input video's alpha plane", c.alpha), "alpha"), row++, 1);
  right->addWidget(frame.label("Scaling compression:"), row, 0);
  right->addWidget(
      withRole(binder_.list({std::begin(kScalingCompressions), std::end(kScalingCompressions)}, c.scalingCompression),
               "scalingCompression"),
      row++, 1);
  right->addWidget(withRole(binder_.check("Compress video as grayscale", c.grayscale), "grayscale"), row++, 0, 1, 2);
  frame.geometryRows(right, row, c.geometry, c.start, c.end);
  QLabel* rateLabel = frame.label("Convert to rate (11025, etc):");
  QLineEdit* rate = withRole(binder_.number(c.rate), "rate");
  binder_.enableWhen(rateLabel, audio);
  binder_.enableWhen(rate, audio);
  right->addWidget(rateLabel, row, 0);
  right->addWidget(rate, row++, 1);
  static constexpr const char* kFormats[] = {"8-bit/mono", "8-bit/stereo", "16-bit/mono", "16-bit/stereo"};
  right->addLayout(frame.soundFormats(c.soundFormat, kFormats, audio), row++, 0, 1, 2);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* page = new QVBoxLayout(this);
  page->addWidget(frame.outputGroup());
  page->addLayout(columns);
  page->addWidget(frame.hintBox("Hint entry - Start, end, rate, peak, key,\nctrst, smth, blck, brght, gmma, denoise:"));
  page->addLayout(
      toolButtonRow(this, binder_,
                    {"&Movra", [&model] { return model.job.runEnabled(); },
                     [&model, &services] { return model.run(services) == MovraCompressorModel::Outcome::Close; },
                     [&model, &services] { return model.sendBatch(services) == MovraCompressorModel::Outcome::Close; },
                     [&model] { model.defaults(); }, config::help::kMovraCompressor, kMovraQuestionsPage},
                    pages, services.tools.boxes));
  centreOver(this, opener);
}

void MovraCompressorDialog::reject() {
  model_.cancel();
  QDialog::reject();
}

void openMovraCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener) {
  std::optional<CompressorJob> job =
      CompressorJob::open(kMovraCompressorProgram, selection, place, services.files, services.tools.boxes);
  if (!job) return;
  MovraCompressorModel model(std::move(*job), storedSwitches);
  MovraCompressorDialog dialog(model, services, pages, opener);
  dialog.exec();
}

}  // namespace frontend::dialogs
