// What every tool option dialog shares: writing switches, reading a stored
// switch string, number and name boxes, exclusive groups that may be empty,
// the sound-format choice, batch names and texts, and the stored string's
// life cycle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/model/batch_editor.h"
#include "frontend/model/file_choosers.h"
#include "frontend/model/run_tool.h"
#include "frontend/model/services.h"

namespace frontend::dialogs {

// Without the blanks and tabs at either end.
std::string trimmed(std::string_view text);

// " /x" and the value.
void appendSwitch(std::string& switches, char letter, std::string_view value);
// A text box's switch: written only when the box, trimmed, is not empty, its
// value as typed.
void appendBoxSwitch(std::string& switches, char letter, const std::string& box);

// Number boxes take digits, a leading minus, '.' and ';' only, so that what
// is typed cannot end one switch and start another.
bool isNumberText(std::string_view text);
// Replaces `box` only when `text` is number text; false when refused.
bool setNumberBox(std::string& box, std::string_view text);

// A name value (palette file, sound, list entry) behind its letter: a '"'
// cannot be written inside a quoted value.
bool nameIsWritable(std::string_view name);
std::string nameRefusal(std::string_view name);  // the message for a refused name
// Writes the name's switch when the name, trimmed, is not empty: quoted when
// it holds a blank or a '/', since an unquoted value ends at either. Read
// name switches before any other, so that a folder such as "/s10" inside
// one is not taken for a switch of its own.
void appendNameSwitch(std::string& switches, char letter, const std::string& name);

// A name on a command line or in a batch text: in double quotes when it
// holds a blank.
std::string quotedIfBlank(std::string_view name);
// Input and output in one argument.
std::string inOutPair(std::string_view input, std::string_view output);

// Radio buttons of which at most one is on: clicking one switches the others
// off and toggles itself, so clicking the one that is on empties the group.
class ExclusiveGroup {
 public:
  static constexpr int kNone = -1;
  void click(int index) { chosen_ = chosen_ == index ? kNone : index; }
  void choose(int index) { chosen_ = index; }
  void clear() { chosen_ = kNone; }
  int chosen() const { return chosen_; }
  bool isOn(int index) const { return chosen_ == index; }

 private:
  int chosen_ = kNone;
};

// The sound formats 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo as
// indexes 0 to 3 of an exclusive group.
int soundFormatOf(int bits, int channels);  // kNone when neither applies
void appendSoundFormat(std::string& switches, int format);

// A copy of a stored switch string that the zetutil switch readers cut each
// switch out of as it is read.
class SwitchReader {
 public:
  explicit SwitchReader(std::string_view stored);
  bool flag(char letter);
  int number(char letter, int defaultValue);
  std::pair<int, int> fraction(char letter, int defaultNumerator, int defaultDenominator);
  std::string text(char letter, const char* defaultValue = "");

 private:
  std::vector<char> line_;
};

// The dialog's setting: read once when the dialog opens, replaced whole on
// run, "Ba&tch", "&Cancel" and the close box.
class StoredSwitches {
 public:
  explicit StoredSwitches(std::string* setting) : setting_(setting), opened_(setting ? *setting : std::string{}) {}
  const std::string& opened() const { return opened_; }
  void store(const std::string& switches) {
    if (setting_) *setting_ = switches;
  }

 private:
  std::string* setting_;
  std::string opened_;
};

// What a dialog knows about where it runs.
struct DialogPlace {
  std::string path;       // the file list's folder, where tools run
  std::string exeFolder;  // the program folder, ending with '/'
  std::uint64_t windowHandle = 0;
};

// The services a dialog's buttons use.
struct DialogServices {
  ToolServices& tools;  // RunTool, and its message boxes
  FileChoosers& choosers;
  BatchEditorClient& batchEditor;
  const FileProbe& files;
};

inline constexpr const char* kOutputFolderGroup = " &Output directory info: ";
inline constexpr const char* kChooseOutputFolder = "Choose the output directory...";
inline constexpr const char* kNoOutputName = "No output name chosen.";

// A file's output name in batch mode: the folder and the input's file name
// through DefaultOutputName with `kind`, without its folder when that is Path.
std::string batchOutputName(const std::string& folder, const std::string& input, int kind, const std::string& path);

// The name with `extension` (".mvr") appended when it has none.
std::string withExtensionWhenNone(const std::string& name, const char* extension);

// Joins the parts with blanks and trims the whole, as every batch text is sent.
std::string batchText(const std::vector<std::string>& parts);

}  // namespace frontend::dialogs
