/*
 * Builds the Pelko compressor dialog as two grids of controls bound through binder_ to the fields
 * of model.controls, so each widget reads and writes the model directly. Most rows come from
 * CompressorDialogFrame helpers. This file adds the rate radios, the Movra Audio check, the
 * doubling row, the palette rows and the three-way choice rows of its own. Enabling rules are
 * lambdas over the model that the binder evaluates. openPelkoCompressorDialog hands the model and
 * dialog types to the generic openCompressorDialog template.
 */
#include "frontend/dialogs/qt/pelko_compressor_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <string>

#include "frontend/dialogs/qt/compressor_dialog_frame.h"
#include "frontend/frontend_config.h"
#include "frontend/model/version_check.h"

namespace frontend::dialogs {
namespace {

using DataRate = PelkoCompressorControls::DataRate;

}  // namespace

PelkoCompressorDialog::PelkoCompressorDialog(PelkoCompressorModel& model, DialogServices& services,
                                             const SitePages& pages, QWidget* opener)
    : CompressorDialog(model, "PLKCOMP", opener) {
  PelkoCompressorControls& c = model.controls;
  CompressorDialogFrame frame(this, binder_, model, services, pages);
  const auto audio = [&model] { return model.audioControlsEnabled(); };
  // isRate and chooseRate each return a new lambda that keeps the choice by value and the controls
  // by reference, so all three rate radios share the one field. Checking "Compress losslessly"
  // sets c.dataRate to Losslessly, and the other two radios then compare false.
  const auto isRate = [&c](DataRate choice) { return [&c, choice] { return c.dataRate == choice; }; };
  const auto chooseRate = [&c](DataRate choice) { return [&c, choice] { c.dataRate = choice; }; };
  // Each entry of a three-way choice is a radio of `value`.
  const auto choiceRow = [this](const char* heading, const char* const entries[3], int& value, const char* role) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromLatin1(heading), this));
    // Radio i is checked when value equals i and sets value to i, so these radios only ever write
    // 0, 1 or 2. Its objectName is the role with the index appended, for example "halftoning2" for
    // the third halftoning entry.
    for (int i = 0; i < 3; ++i) {
      row->addWidget(withRole(binder_.radio(
                                  entries[i], [&value, i] { return value == i; }, [&value, i] { value = i; }),
                              (std::string(role) + std::to_string(i)).c_str()));
    }
    return row;
  };

  // Left: rates, audio, preview, frame rates, doubling, filters.
  auto* left = new QGridLayout;
  // row is the next free grid row of the left column; the rows stack in call order, so reordering
  // the calls reorders the column.
  int row = 0;
  // The bytes box (control 506) and percentage box (control 507) sit beside their radios, enabled
  // by model.bytesEnabled() and model.percentageEnabled() respectively.
  frame.radioWithBox(left, row, "Compress to a data rate (bytes):", "dataRateRadio", isRate(DataRate::Bytes),
                     chooseRate(DataRate::Bytes), c.bytes, 506, [&model] { return model.bytesEnabled(); });
  frame.radioWithBox(left, row, "Compress to a % of the original:", "percentageRadio", isRate(DataRate::PerCent),
                     chooseRate(DataRate::PerCent), c.percentage, 507,
                     [&model] { return model.percentageEnabled(); });
  // The lossless radio has no box, so it spans both columns alone.
  left->addWidget(withRole(binder_.radio("Compress losslessly", isRate(DataRate::Losslessly),
                                         chooseRate(DataRate::Losslessly)),
                           "losslesslyRadio"),
                  row++, 0, 1, 2);
  frame.peakRows(left, row, c.peak, [&model] { return model.specificRateEnabled(); });
  frame.audioRows(left, row, c.overwrite, c.audio, c.level, audio);
  left->addWidget(withRole(binder_.check("Use Movra Audio compression", c.movraAudio), "movraAudio"), row++, 0, 1, 2);
  frame.previewRow(left, row, c.preview);
  frame.frameRateRows(left, row, c.forceRate, c.adjustRate, c.changedPercent, c.keyEvery);
  auto* doubling = new QHBoxLayout;
  // Interlaced and Doubled are members of the one c.doubling field, with the values kInterlaced
  // and kDoubled; "Ring frame?" is a separate bool.
  doubling->addWidget(
      withRole(binder_.groupMember("Interlaced", c.doubling, PelkoCompressorControls::kInterlaced), "interlaced"));
  doubling->addWidget(
      withRole(binder_.groupMember("Doubled", c.doubling, PelkoCompressorControls::kDoubled), "doubled"));
  doubling->addWidget(withRole(binder_.check("Ring frame?", c.ringFrame), "ringFrame"));
  left->addLayout(doubling, row++, 0, 1, 2);
  frame.filterRows(left, row, c.filters);
  left->addLayout(deinterlaceRow(binder_, c.denoise, c.deinterlace), row++, 0, 1, 2);

  // Right: sizes, range, sound, palette.
  auto* right = new QGridLayout;
  // The right grid is separate, so its rows count again from 0.
  row = 0;
  frame.geometryRows(right, row, c.geometry, c.start, c.end);
  frame.soundRows(right, row, "Convert to:  frequency (11025, etc):", c.rate, c.soundFormat, audio);
  // addNumberRows returns the row after the last one it adds, so the palette-source row lands
  // below the four palette boxes.
  row = addNumberRows(
      right, row, binder_, this,
      {{"To use:", "paletteEntries", &c.paletteEntries},
       {"To begin at:", "paletteStart", &c.paletteStart},
       {"To rotate:", "paletteRotate", &c.paletteRotate},
       {"Calculate a new optimized palette for every how many frames:", "paletteFrames", &c.paletteFrames}});
  // Both radios work on the one bool c.paletteFromFile: "The input file" is checked when it is
  // false, and "File:" when it is true.
  auto* source = new QHBoxLayout;
  source->addWidget(frame.label("Use palette from:"));
  source->addWidget(
      withRole(binder_.radio(
                   "The input file", [&c] { return !c.paletteFromFile; }, [&c] { c.paletteFromFile = false; }),
               "paletteFromInput"));
  source->addWidget(withRole(binder_.radio(
                                 "File:", [&c] { return c.paletteFromFile; }, [&c] { c.paletteFromFile = true; }),
                             "paletteFromFile"));
  // The palette file box (control 585) and its "..." button share the model's paletteFileEnabled
  // rule; stretch 1 gives the box the row's spare width.
  QLineEdit* paletteFile = withControlId(binder_.text(c.paletteFile), 585);
  binder_.enableWhen(paletteFile, [&model] { return model.paletteFileEnabled(); });
  source->addWidget(paletteFile, 1);
  QPushButton* browse = withRole(
      binder_.button("...", [this, &model, &services] { model.browsePalette(services.choosers, model.job.path()); }),
      "paletteBrowse");
  binder_.enableWhen(browse, [&model] { return model.paletteFileEnabled(); });
  source->addWidget(browse);
  right->addLayout(source, row++, 0, 1, 2);
  right->addLayout(choiceRow("Windows system colors:", kSystemColourChoices, c.systemColours, "systemColours"), row++,
                   0, 1, 2);
  right->addLayout(choiceRow("Perform halftoning:", kHalftoningChoices, c.halftoning, "halftoning"), row++, 0, 1, 2);
  right->addLayout(choiceRow("On 8-bit input file:", kEightBitInputChoices, c.eightBitInput, "eightBitInput"), row++, 0,
                   1, 2);
  // Unlike the rows above, the scaling-type button fills column 0 only.
  right->addWidget(scalingTypeButton(binder_, c.scalingType), row++, 0);

  // layOut takes both grids, the hint entry's label, and the Pelko help topic with its questions
  // page.
  frame.layOut(left, right, "Hint entry (start, end, rate, peak, key?):",
               {"&Pelko", config::help::kPelkoCompressor, kPelkoQuestionsPage});
}

void openPelkoCompressorDialog(const std::string& selection, std::string* storedSwitches, const DialogPlace& place,
                               DialogServices& services, const SitePages& pages, QWidget* opener) {
  // All the opening work is done by the shared template, given Pelko's model, dialog and program.
  openCompressorDialog<PelkoCompressorModel, PelkoCompressorDialog>(kPelkoCompressorProgram, selection,
                                                                    storedSwitches, place, services, pages, opener);
}

}  // namespace frontend::dialogs
