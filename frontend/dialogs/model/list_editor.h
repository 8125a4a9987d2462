// The list file editor (template LISTFILE): the lines of a list file, each a
// source name with optional " /S", " /E" and " /L" words, built from the
// selection or read from a list, edited line by line and written back.
//
// A line's switches are taken apart by media input's list-line parser, so the
// editor and the reader agree on where a name ends: a path holding "/s10"
// keeps it, and only trailing whole words count.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "frontend/model/file_choosers.h"
#include "frontend/model/services.h"

namespace frontend::dialogs {

inline constexpr const char* kListEditorCaption = "List file editor";
inline constexpr const char* kSaveQuestion = "You have changed this list file, would you like to save it?";
inline constexpr const char* kSaveQuestionTitle = "Save?";
inline constexpr const char* kAddTitle = "Choose the files to add...";
inline constexpr const char* kSaveNameTitle = "Choose the output list filename...";
inline constexpr int kListFilter = 1;    // filter of "&Add..."
inline constexpr int kListSaveKind = 2;  // output kind of a list file

// The three boxes: "S&tart frame/ms:", "&End:", "T&imes to loop:".
enum class LineValue { Start, End, Loops };
inline constexpr std::size_t kLineValues = 3;
using LineValues = std::array<std::string, kLineValues>;

// The values of `line`'s trailing /S, /E and /L words as typed; empty when absent.
LineValues lineValues(const std::string& line);
// `line` with its /S, /E and /L words replaced by those of `values` that are
// not blank, in that order.
std::string withLineValues(const std::string& line, const LineValues& values);

class ListEditor {
 public:
  // `path` is the file list's folder: selections and chosen names are relative to it.
  ListEditor(std::string path, MessageBoxes& boxes, FileChoosers& choosers, const FileProbe& files);

  void open(const std::string& selection);

  const std::vector<std::string>& lines() const { return lines_; }
  std::optional<std::size_t> selected() const { return selected_; }
  const std::string& caption() const { return caption_; }
  const std::string& listName() const { return listName_; }      // empty for an untitled list
  const std::string& baseFolder() const { return baseFolder_; }  // ends in '/'
  bool changed() const { return changed_; }

  // Selecting a line fills the boxes with its values; the view shows them
  // without passing the change back.
  void select(std::optional<std::size_t> line);
  const LineValues& boxes() const { return values_; }
  // The user typed into a box: digits only, or nothing (a blank or a slash
  // would make a word of its own). False leaves the box as it was.
  bool setBox(LineValue box, const std::string& text);

  void add();
  void remove();
  void duplicate();
  void moveUp();
  void moveDown();
  // "&Save As...": false when the name was not given or the save failed.
  bool saveAs();
  // "&Close" and the close box: whether the dialog may close.
  bool close();

 private:
  void openList(const std::string& fullName);
  void openSelection(const std::vector<std::string>& entries);
  std::string relativeToBase(const std::string& name) const;
  bool askName();
  bool save();
  void setCaption();

  std::string path_;
  MessageBoxes& messageBoxes_;
  FileChoosers& choosers_;
  const FileProbe& files_;

  std::vector<std::string> lines_;
  std::optional<std::size_t> selected_;
  LineValues values_;
  std::string listName_;
  std::string baseFolder_;
  std::string caption_ = kListEditorCaption;
  bool changed_ = false;
};

}  // namespace frontend::dialogs
