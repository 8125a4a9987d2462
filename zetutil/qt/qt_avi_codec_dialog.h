// AVI output's codec dialog in Qt: one radio button per codec, bound to
// the plain model, and OK / Cancel.
#pragma once

#include "zetutil/media/output/avi_codec_choice_model.h"

namespace zet {

// Runs the dialog modally over `owner` (a live widget, or none) and leaves
// the answer in the model.
void runQtAviCodecDialog(output::AviCodecChoiceModel& model, void* owner);

}  // namespace zet
