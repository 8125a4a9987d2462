// What both compressor dialogs build around their own controls: the rows both
// carry (data-rate and peak radios with their boxes, overwrite and audio,
// preview, filters, frame rates, sizes, sound), the output group with its
// "Browse...", the hint box 521 and the button row, bound to the model and
// its job.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "frontend/dialogs/model/compressor_controls.h"
#include "frontend/dialogs/model/compressor_model.h"
#include "frontend/dialogs/qt/control_rows.h"
#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

// What the run button and the pages of the button row are.
struct CompressorButtons {
  const char* runLabel;  // "&Movra", "&Pelko"
  const char* helpTopic;
  const char* questionsPage;
};

// Used while the dialog is built: what it binds refers to the dialog, the
// binder, the model and the services, never to the frame itself. The row
// builders add to `grid` from `row` on and leave `row` past what they added.
class CompressorDialogFrame {
 public:
  CompressorDialogFrame(QDialog* dialog, DialogBinder& binder, CompressorModel& model, DialogServices& services,
                        const SitePages& pages);

  // A radio of a choice and its box (`controlId`), enabled by `boxEnabled`.
  void radioWithBox(QGridLayout* grid, int& row, const char* text, const char* role, std::function<bool()> isOn,
                    std::function<void()> click, std::string& box, int controlId, std::function<bool()> boxEnabled);
  void peakRows(QGridLayout* grid, int& row, PeakRate& peak, const std::function<bool()>& specificEnabled);
  // "Automatic overwrite?" and "Compress audio:" with its level box 511.
  void audioRows(QGridLayout* grid, int& row, bool& overwrite, bool& audio, std::string& level,
                 const std::function<bool()>& audioEnabled);
  // The preview box 508 beside its label.
  void previewRow(QGridLayout* grid, int& row, std::string& preview);
  void filterRows(QGridLayout* grid, int& row, ColourFilters& filters);
  void frameRateRows(QGridLayout* grid, int& row, std::string& force, std::string& adjust, std::string& changed,
                     std::string& key);
  void geometryRows(QGridLayout* grid, int& row, FrameGeometry& geometry, std::string& start, std::string& end);
  // The rate box beside `rateLabel` and the four sound formats under them,
  // all enabled with the audio controls.
  void soundRows(QGridLayout* grid, int& row, const char* rateLabel, std::string& rate, ExclusiveGroup& formats,
                 const std::function<bool()>& audioEnabled);
  QLabel* label(const char* text);

  // The dialog's page: the output group, the two columns, the hint box
  // under `hintLabel`, and the button row; centred over the opener.
  void layOut(QGridLayout* left, QGridLayout* right, const char* hintLabel, const CompressorButtons& buttons);

 private:
  QWidget* outputGroup();
  QWidget* hintBox(const char* label);

  QDialog* dialog_;
  DialogBinder& binder_;
  CompressorModel& model_;
  DialogServices& services_;
  SitePages pages_;
};

}  // namespace frontend::dialogs
