// The converter's dialog (MOVRACONV): its controls, reading and writing its
// switch string, the output type and the output name it proposes, the
// enabling chain, and its buttons.
#pragma once

#include <string>
#include <vector>

#include "frontend/dialogs/model/compressor_controls.h"
#include "frontend/dialogs/model/dialog_common.h"
#include "frontend/dialogs/model/switch_dialog_model.h"

namespace frontend::dialogs {

// The pop-up menu of "Output type...", types 0 to 10 in this order.
enum class OutputType { Default, Avi, Wav, Flc, Bmp, Gif, Jpeg, Tga, Tiff, Pcx, Png };
const std::vector<std::string>& outputTypeEntries();

struct ConverterControls {
  bool overwrite = false;
  std::string forceRate, adjustRate;
  std::string frameStart, frameEnd;
  std::string cropLeft, cropTop, cropWidth, cropHeight;
  std::string scaledWidth, scaledHeight;
  std::string contrast, blackClamp, brightness, gamma, smooth;
  bool denoise = false;
  Deinterlace deinterlace;

  bool video = true;
  std::string inputStart, inputEnd, skipBytes;
  std::string outputRate;
  ExclusiveGroup outputFormat;  // the sound formats
  std::string overrideRate;
  ExclusiveGroup overrideFormat;  // "As 8-bit/mono" .. "As 16-bit/stereo"
  bool audio = true;
  std::string track;

  std::string paletteEntries, paletteBegin, paletteRotate, paletteEvery;
  bool paletteFromFile = false;  // "File:" rather than "The input file"
  std::string paletteName;
  int systemColours = 0;  // "On new palettes", "Always", "Never"
  int halftoning = 0;     // "On high-color", "Always", "Never"
  bool colours256 = false;
  int eightBitInput = 0;  // "Use existing palette", "Create new", "New on changes"
  int scalingType = 0;    // bi-cubic, bi-linear, dupes or drops pixels
};

inline constexpr const char* kConverterTool = "Movra Converter";
inline constexpr const char* kNoConverterOutput = "No output filename chosen.";

class ConverterModel final : public SwitchDialogModel {
 public:
  ConverterModel(std::string* storedSwitches, DialogPlace place);

  // CheckSelection with batches allowed; outside batch mode the input may
  // become its numbered sequence. False when the dialog does not open.
  bool open(const std::string& selection, DialogServices& services);

  ConverterControls controls;
  std::string output;  // a name, or the output folder in batch mode

  void decode(const std::string& stored) override;
  std::string encode() const override;

  bool batchMode() const { return batch_; }
  const std::string& input() const { return inputs_.front(); }
  std::string caption() const;
  std::string outputGroupTitle() const;

  OutputType outputType() const { return type_; }
  void chooseOutputType(OutputType type);
  // The three check boxes that the type rules watch.
  void setVideo(bool on);
  void setAudio(bool on);
  void setColours256(bool on);
  // Any other check box or radio of the dialog: the output name follows.
  void controlChanged() { recomputeOutput(); }
  int outputKind() const;

  bool videoControlsEnabled() const { return controls.video; }
  bool paletteControlsEnabled() const { return controls.video && controls.colours256; }
  bool paletteNameEnabled() const { return paletteControlsEnabled() && controls.paletteFromFile; }
  bool audioControlsEnabled() const { return controls.audio; }
  bool runEnabled() const { return !batch_; }

  void browseOutput(FileChoosers& choosers);
  void browsePalette(FileChoosers& choosers);

  // The buttons. Run and batch check first and stay open (false) on a
  // refusal; every button but "&Defaults" stores the switches.
  bool run(DialogServices& services);
  bool sendBatch(DialogServices& services);
  void defaults();

 private:
  bool check(MessageBoxes& boxes) const;
  void recomputeOutput();
  std::vector<std::string> batchCommands(const std::string& switches) const;

  DialogPlace place_;
  std::vector<std::string> inputs_{""};
  bool batch_ = false;
  OutputType type_ = OutputType::Default;
};

}  // namespace frontend::dialogs
