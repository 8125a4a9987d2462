// The exe maker's dialog (ZET2EXE), opened by a player dialog's "Make &EXE":
// the inputs, the output program, the player switches and the system the
// program is made for, compiled at once or sent to the batch editor.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "frontend/dialogs/model/player_common.h"

namespace frontend::dialogs {

inline constexpr std::array<const char*, 3> kExeSystems{"Win 95, Win 98, or Win NT", "Windows 3.1", "MS-DOS "};
inline constexpr std::size_t kExeInputsLimit = 4095;  // box 500
inline constexpr int kExeOutputKind = 13;

inline constexpr const char* kExeBatchQuestion =
    "You have selected multiple files, do you want to convert in them into separate EXE files (if no, then we will "
    "convert them into one big EXE file)?";
inline constexpr const char* kExeBatchTitle = "Batch process?";
inline constexpr const char* kExeNoFile = "You haven't highlighted a file.";
inline constexpr const char* kExeNoNames = "No input video filename and/or output EXE filename chosen.";
inline constexpr const char* kExeListFailed = "Error loading the player.";

// The overwrite flag and the system, kept from one opening to the next while
// the program runs.
struct ExeMakerMemory {
  bool overwrite = false;
  int system = 0;
};

class ExeMakerModel {
 public:
  ExeMakerModel(ExeMakerRequest request, DialogPlace place, ExeMakerMemory& memory);

  // Asks about a batch when the list has several files and removes the
  // offsets. False when the dialog does not open (Cancel, or no file).
  bool open(MessageBoxes& boxes);

  std::string inputs;  // box 500, quoted names
  std::string output;  // a folder in batch mode
  bool overwrite = false;
  std::string switches;
  int system = 0;  // kExeSystems

  PlayerKind kind() const { return kind_; }
  bool batch() const { return batch_; }
  bool compileEnabled() const { return !batch_; }
  // A Movra player runs on the first system only.
  bool systemEnabled(int index) const { return kind_ == PlayerKind::Pelko || index == 0; }
  const char* icon() const { return kind_ == PlayerKind::Movra ? "ZETVID" : "PLKVID"; }
  std::string outputGroup() const;
  // The player program the compiled file carries, by system.
  std::string playerProgram() const;

  void setInputs(const std::string& text) { inputs = text.substr(0, kExeInputsLimit); }
  void browseInputs(FileChoosers& choosers);
  void browseOutput(FileChoosers& choosers);

  // "List...": the player's own switch list.
  bool list(DialogServices& services) const;
  // "Co&mpile" and "Ba&tch" close the dialog (true) unless refused.
  bool compile(DialogServices& services);
  bool sendBatch(DialogServices& services);
  void cancel() { remember(); }

  std::string compileCommand() const;
  std::vector<std::string> batchTexts() const;

 private:
  bool check(MessageBoxes& boxes);
  std::string quotedSwitches() const;
  void remember() const;

  PlayerKind kind_;
  DialogPlace place_;
  ExeMakerMemory& memory_;
  bool batch_ = false;
};

}  // namespace frontend::dialogs
