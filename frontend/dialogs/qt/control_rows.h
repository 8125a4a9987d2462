// Rows of controls that several tool dialogs show alike: labelled number
// boxes, the de-interlacing row, the "Scaling type..." button and the sound
// formats' labels.
#pragma once

#include <QGridLayout>
#include <QLayout>
#include <QPushButton>
#include <QWidget>
#include <initializer_list>
#include <string>

#include "frontend/dialogs/model/compressor_controls.h"
#include "frontend/dialogs/qt/dialog_binder.h"

namespace frontend::dialogs {

// A number box beside its label, with its objectName.
struct NumberRow {
  const char* label;
  const char* role;
  std::string* value;
};

// The boxes in rows of `grid` from `row` on, their labels children of
// `parent`; answers the row past them.
int addNumberRows(QGridLayout* grid, int row, DialogBinder& binder, QWidget* parent,
                  std::initializer_list<NumberRow> rows);

// "De-noise:", "Even lines", "Odd lines" and "Blended".
QLayout* deinterlaceRow(DialogBinder& binder, bool& denoise, Deinterlace& deinterlace);

// "Scaling type..." (575): the menu of kScalingTypes at the button, the
// current type checked; choosing nothing keeps the type.
QPushButton* scalingTypeButton(DialogBinder& binder, int& scalingType);

// The four sound formats in the order of their index.
inline constexpr const char* kSoundFormatLabels[] = {"8-bit/mono", "8-bit/stereo", "16-bit/mono", "16-bit/stereo"};

}  // namespace frontend::dialogs
