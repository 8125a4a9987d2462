// The Pelko compressor dialog (PLKCOMP): its controls, the switches they
// read and write, their enabling, and its buttons.
#pragma once

#include <string>

#include "frontend/dialogs/model/compressor_controls.h"
#include "frontend/dialogs/model/compressor_model.h"

namespace frontend::dialogs {

inline constexpr const char* kPelkoDefaultSwitches = "/l104";

// The three-way choices' entries, in the order of their values.
inline constexpr const char* kSystemColourChoices[] = {"On new palettes", "Always", "Never"};
inline constexpr const char* kHalftoningChoices[] = {"On high-color", "Always", "Never"};
inline constexpr const char* kEightBitInputChoices[] = {"Use existing palette", "Create new", "New on changes"};

struct PelkoCompressorControls {
  enum class DataRate { Bytes, PerCent, Losslessly };
  DataRate dataRate = DataRate::Bytes;
  std::string bytes;       // box 506
  std::string percentage;  // box 507
  PeakRate peak;
  bool overwrite = false;
  bool audio = true;
  bool movraAudio = false;  // "Use Movra Audio compression"
  std::string level;        // box 511
  std::string preview;      // box 508
  std::string forceRate;
  std::string adjustRate;
  std::string changedPercent;
  std::string keyEvery;
  static constexpr int kInterlaced = 0;
  static constexpr int kDoubled = 1;
  ExclusiveGroup doubling;  // "Interlaced", "Doubled"
  FrameGeometry geometry;
  ColourFilters filters;
  bool denoise = false;
  Deinterlace deinterlace;
  std::string start;
  std::string end;
  std::string rate;  // "Convert to:  frequency (11025, etc):"
  ExclusiveGroup soundFormat;
  std::string paletteEntries;    // "To use:"
  std::string paletteStart;      // "To begin at:"
  std::string paletteRotate;     // "To rotate:"
  std::string paletteFrames;     // "Calculate a new optimized palette for every how many frames:"
  bool paletteFromFile = false;  // "File:", else "The input file"
  std::string paletteFile;       // box 585
  int systemColours = 0;         // index into kSystemColourChoices
  int halftoning = 0;            // index into kHalftoningChoices
  int eightBitInput = 0;         // index into kEightBitInputChoices
  int scalingType = 0;
  bool ringFrame = false;  // "Ring frame?": shown, carried by no switch
};

class PelkoCompressorModel final : public CompressorModel {
 public:
  // Decodes the stored switches.
  PelkoCompressorModel(CompressorJob job, std::string* storedSwitches);

  PelkoCompressorControls controls;

  void decode(const std::string& switches) override;
  std::string encode() const override;

  bool bytesEnabled() const { return controls.dataRate == PelkoCompressorControls::DataRate::Bytes; }
  bool percentageEnabled() const { return controls.dataRate == PelkoCompressorControls::DataRate::PerCent; }
  bool multipleEnabled() const { return !controls.peak.specific; }
  bool specificRateEnabled() const { return controls.peak.specific; }
  // The level box, the rate box, the four formats and their labels.
  bool audioControlsEnabled() const { return controls.audio; }
  // Box 585 and its "...".
  bool paletteFileEnabled() const { return controls.paletteFromFile; }

  // The palette "...": ChooseOpenNames with filter 2.
  void browsePalette(FileChoosers& choosers, const std::string& path);

  void defaults() override;

 private:
  // The job's checks, then the palette file's name.
  bool check(MessageBoxes& boxes) const override;
};

}  // namespace frontend::dialogs
