// What the two compressor dialogs share beyond their switches: the input or
// the batch of inputs, the output box, the hint box, and the three ways a
// job leaves the dialog (run, batch texts, nothing).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/dialogs/model/dialog_common.h"

namespace frontend::dialogs {

struct CompressorProgram {
  const char* captionFormat;  // "%s" is the first input
  const char* program;        // the batch texts' program, and the run's program file without ".EXE"
  const char* toolName;       // for RunTool
  int outputKind;
  const char* saveTitle;
  const char* extension;  // appended to an output without one
};

extern const CompressorProgram kMovraCompressorProgram;
extern const CompressorProgram kPelkoCompressorProgram;

class CompressorJob {
 public:
  // CheckSelection with batches allowed; outside batch mode DetectSequence
  // on the input. Nothing when the selection is refused.
  static std::optional<CompressorJob> open(const CompressorProgram& program, const std::string& selection,
                                           const DialogPlace& place, const FileProbe& files, MessageBoxes& boxes);

  std::string caption() const;
  bool batch() const { return batch_; }
  bool runEnabled() const { return !batch_; }
  const std::string& path() const { return place_.path; }
  // The output box's group title: a folder in batch mode.
  const char* outputGroupTitle() const;

  std::string output;  // the output box: a name, or in batch mode a folder
  std::string hint;    // the hint box, kept for this dialog only

  // "Browse..." of the output: a folder in batch mode, else a save name for
  // the box's text without its extension.
  void browseOutput(FileChoosers& choosers);

  // The checks of the run and "Ba&tch" buttons; false after saying why.
  bool check(MessageBoxes& boxes) const;

  // The command line the run button starts, with `hintSwitch` as written by
  // writeHintFile.
  std::string runLine(const std::string& switches, const std::string& hintSwitch) const;
  // The batch texts after "cd": one for the input, or one per file in batch
  // mode; `hintSwitch` gives each text's hint switch.
  std::vector<std::string> batchTexts(const std::string& switches,
                                      const std::function<std::string()>& hintSwitch) const;

  // The run button after its checks: a hint file, then RunTool. True when
  // the tool started.
  bool run(const std::string& switches, DialogServices& services) const;
  // "Ba&tch" after its checks: the texts to the batch editor.
  void sendBatch(const std::string& switches, DialogServices& services) const;

 private:
  CompressorJob(const CompressorProgram& program, std::vector<std::string> inputs, bool batch, DialogPlace place);
  std::string outputName() const;

  const CompressorProgram* program_;
  std::vector<std::string> inputs_;
  bool batch_;
  DialogPlace place_;
};

}  // namespace frontend::dialogs
