// What both compressor dialogs show around their own controls: the output
// group with its "Browse..." and the hint box 521, bound to the job; and the
// "Scaling type..." button both carry.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <functional>
#include <string>

#include "frontend/dialogs/model/compressor_controls.h"
#include "frontend/dialogs/model/compressor_job.h"
#include "frontend/dialogs/qt/dialog_binder.h"

namespace frontend::dialogs {

// Used while the dialog is built: what it binds refers to the dialog, the
// binder, the job and the services, never to the frame itself.
class CompressorDialogFrame {
 public:
  CompressorDialogFrame(QDialog* dialog, DialogBinder& binder, CompressorJob& job, DialogServices& services);

  // The output group: title by mode, the box, its "Browse...".
  QWidget* outputGroup();
  // Box 521 under its label.
  QWidget* hintBox(const char* label);
  // "Scaling type..." (575): the menu at the button, the current type checked.
  QPushButton* scalingTypeButton(int& scalingType);
  // Rows of label and box added to `grid` from `row` on; `row` ends past them.
  void peakRows(QGridLayout* grid, int& row, PeakRate& peak, const std::function<bool()>& specificEnabled);
  void filterRows(QGridLayout* grid, int& row, ColourFilters& filters);
  void frameRateRows(QGridLayout* grid, int& row, std::string& force, std::string& adjust, std::string& changed,
                     std::string& key);
  void geometryRows(QGridLayout* grid, int& row, FrameGeometry& geometry, std::string& start, std::string& end);
  // The four sound formats, enabled with the audio controls.
  QLayout* soundFormats(ExclusiveGroup& group, const char* const labels[4], const std::function<bool()>& audio);
  QLabel* label(const char* text);

 private:
  QDialog* dialog_;
  DialogBinder& binder_;
  CompressorJob& job_;
  DialogServices& services_;
};

}  // namespace frontend::dialogs
