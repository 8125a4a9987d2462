// The Movra compressor dialog (MOVRACOMP): its controls, the switches they
// read and write, their enabling, and its buttons.
#pragma once

#include <string>

#include "frontend/dialogs/model/compressor_controls.h"
#include "frontend/dialogs/model/compressor_model.h"

namespace frontend::dialogs {

// The entries of "Scaling compression:".
inline constexpr const char* kScalingCompressions[] = {
    "No scaling",       "2x height doubled",         "2x height interlaced",
    "2x width doubled", "2x width & height doubled", "2x width & height interlaced"};

struct MovraCompressorControls {
  bool perCent = false;    // "Compress to a % of the original:", else bytes
  std::string dataRate;    // box 506
  std::string percentage;  // box 507
  PeakRate peak;
  bool overwrite = false;
  bool audio = true;
  std::string level;    // box 511
  std::string preview;  // box 508
  ColourFilters filters;
  bool denoise = false;
  Deinterlace deinterlace;
  std::string forceRate;
  std::string adjustRate;
  std::string changedPercent;  // "At % changed:"
  std::string keyEvery;        // "Key at least every:"
  int scalingType = 0;
  bool alpha = false;
  int scalingCompression = 0;  // index into kScalingCompressions
  bool grayscale = false;
  FrameGeometry geometry;
  std::string start;
  std::string end;
  std::string rate;  // "Convert to rate (11025, etc):"
  ExclusiveGroup soundFormat;
};

class MovraCompressorModel final : public CompressorModel {
 public:
  // Decodes the stored switches.
  MovraCompressorModel(CompressorJob job, std::string* storedSwitches);

  MovraCompressorControls controls;

  void decode(const std::string& switches) override;
  std::string encode() const override;

  bool dataRateEnabled() const { return !controls.perCent; }
  bool percentageEnabled() const { return controls.perCent; }
  bool multipleEnabled() const { return !controls.peak.specific; }
  bool specificRateEnabled() const { return controls.peak.specific; }
  // The level box, the rate box, the four formats and their labels.
  bool audioControlsEnabled() const { return controls.audio; }

  void defaults() override;
};

}  // namespace frontend::dialogs
