/*
 * Lays out the Movra compressor dialog in two grids filled by a shared CompressorDialogFrame: the
 * left one with rates, audio, preview, filters and de-interlacing, the right one with frame rates,
 * scaling, geometry and sound. Each row is bound to a field of model.controls, and the frame's
 * helpers advance the row counter they are given. openMovraCompressorDialog hands the model and
 * dialog types to openCompressorDialog, which runs the selection's checks before showing anything.
 */
#include "frontend/dialogs/qt/movra_compressor_dialog.h"

#include <QGridLayout>
#include <iterator>

#include "frontend/dialogs/qt/compressor_dialog_frame.h"
#include "frontend/frontend_config.h"
#include "frontend/model/version_check.h"

namespace frontend::dialogs {

MovraCompressorDialog::MovraCompressorDialog(MovraCompressorModel& model, DialogServices& services,
                                             const SitePages& pages, QWidget* opener)
    : CompressorDialog(model, "MOVRACOMP", opener) {
  MovraCompressorControls& c = model.controls;
  CompressorDialogFrame frame(this, binder_, model, services, pages);
  // One condition serves both the audio rows and the sound rows, so all of them follow
  // audioControlsEnabled.
  const auto audio = [&model] { return model.audioControlsEnabled(); };

  // Left: rates, audio, preview, filters, de-interlacing.
  auto* left = new QGridLayout;
  int row = 0;
  // Both radios write the same perCent flag, so only one can be on at a time: data rate while it
  // is false, percentage while it is true; each box has its own enabling condition.
  frame.radioWithBox(
      left, row, "Compress to a data rate (bytes):", "dataRateRadio", [&c] { return !c.perCent; },
      [&c] { c.perCent = false; }, c.dataRate, 506, [&model] { return model.dataRateEnabled(); });
  frame.radioWithBox(
      left, row, "Compress to a % of the original:", "percentageRadio", [&c] { return c.perCent; },
      [&c] { c.perCent = true; }, c.percentage, 507, [&model] { return model.percentageEnabled(); });
  frame.peakRows(left, row, c.peak, [&model] { return model.specificRateEnabled(); });
  frame.audioRows(left, row, c.overwrite, c.audio, c.level, audio);
  frame.previewRow(left, row, c.preview);
  frame.filterRows(left, row, c.filters);
  // This row is added directly rather than through the frame, so the counter is advanced here; it
  // spans both columns.
  left->addLayout(deinterlaceRow(binder_, c.denoise, c.deinterlace), row++, 0, 1, 2);

  // Right: frame rates, scaling, sizes, range, sound.
  auto* right = new QGridLayout;
  // The right grid counts its rows from 0 on its own.
  row = 0;
  frame.frameRateRows(right, row, c.forceRate, c.adjustRate, c.changedPercent, c.keyEvery);
  // The scaling button and the alpha check share one row; only the second call advances the
  // counter.
  right->addWidget(scalingTypeButton(binder_, c.scalingType), row, 0);
  right->addWidget(withRole(binder_.check("Include input video's alpha plane", c.alpha), "alpha"), row++, 1);
  right->addWidget(frame.label("Scaling compression:"), row, 0);
  // The list shows kScalingCompressions in order, and the chosen index is written to
  // scalingCompression.
  right->addWidget(
      withRole(binder_.list({std::begin(kScalingCompressions), std::end(kScalingCompressions)}, c.scalingCompression),
               "scalingCompression"),
      row++, 1);
  right->addWidget(withRole(binder_.check("Compress video as grayscale", c.grayscale), "grayscale"), row++, 0, 1, 2);
  frame.geometryRows(right, row, c.geometry, c.start, c.end);
  frame.soundRows(right, row, "Convert to rate (11025, etc):", c.rate, c.soundFormat, audio);

  // The last argument holds the Movra labels: the button text, the help topic and the questions
  // page.
  frame.layOut(left, right, "Hint entry - Start, end, rate, peak, key,\nctrst, smth, blck, brght, gmma, denoise:",
               {"&Movra", config::help::kMovraCompressor, kMovraQuestionsPage});
}

void openMovraCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener) {
  openCompressorDialog<MovraCompressorModel, MovraCompressorDialog>(kMovraCompressorProgram, selection,
                                                                    storedSwitches, place, services, pages, opener);
}

}  // namespace frontend::dialogs
