/*
 * Holds a list file as editable text lines. open either reads a chosen .lst or .list file
 * (openList) or builds lines from the selection with numbered sequences folded (openSelection),
 * keeping names bare where they lie in baseFolder_. select loads a line's /S, /E and /L values
 * into the boxes and setBox writes them back through withLineValues. add, remove, duplicate and
 * the moves edit lines_ and set changed_. save writes the list whole, and close asks to save while
 * changed_ is set.
 */
#include "frontend/dialogs/model/list_editor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "frontend/dialogs/model/dialog_common.h"
#include "frontend/model/numbered_sequence.h"
#include "frontend/model/selection.h"
#include "platform/file.h"
#include "zetutil/media/input/list_line.h"

namespace frontend::dialogs {
namespace {

// Ordered as LineValue, so box index 0, 1 and 2 map to /S, /E and /L.
constexpr char kLetters[kLineValues] = {'S', 'E', 'L'};

// ASCII-only case mapping, independent of the locale.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool lessIgnoringCase(const std::string& first, const std::string& second) {
  return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                      [](char a, char b) { return lowerAscii(a) < lowerAscii(b); });
}

// Two names keep their selection order; three or more are sorted ignoring case, stably, so names
// equal but for case keep their order.
void sortWhenThreeOrMore(std::vector<std::string>& names) {
  if (names.size() >= 3) std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
}

bool isListFileName(const std::string& name) {
  const std::string extension = lastExtension(name);
  return equalsIgnoringCase(extension, ".lst") || equalsIgnoringCase(extension, ".list");
}

// A line cut where the parser puts the end of its name: the name as written,
// and the switch words after it.
struct SplitLine {
  std::string name;
  std::vector<std::string> words;
};

// The parser decides where the name ends, and the name is then found in the raw line so the words
// after it come from the text as typed. Non-entry lines become their trimmed text with no words.
SplitLine splitLine(const std::string& line) {
  const zet::ListLine parsed = zet::parseListLine(line);
  if (parsed.kind != zet::ListLineKind::Entry) return {trimmed(line), {}};
  SplitLine split{parsed.entry.name, {}};
  const std::size_t nameAt = line.find(parsed.entry.name);
  std::string rest = line.substr(nameAt + parsed.entry.name.size());
  std::size_t at = 0;
  // Splits the rest on spaces, tabs and CRs: " /s10 /e20" gives "/s10" and "/e20".
  while ((at = rest.find_first_not_of(" \t\r", at)) != std::string::npos) {
    const std::size_t end = std::min(rest.find_first_of(" \t\r", at), rest.size());
    split.words.push_back(rest.substr(at, end - at));
    at = end;
  }
  return split;
}

bool isDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string withTrailingSlash(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

}  // namespace

LineValues lineValues(const std::string& line) {
  LineValues values;
  for (const std::string& word : splitLine(line).words) {
    for (std::size_t box = 0; box < kLineValues; ++box) {
      // word[1] is the letter after the slash and the value follows it: "/e20" sets End to "20". A
      // later word with the same letter overrides an earlier one.
      if (upperAscii(word[1]) == kLetters[box]) values[box] = word.substr(2);
    }
  }
  return values;
}

std::string withLineValues(const std::string& line, const LineValues& values) {
  std::string result = splitLine(line).name;
  for (std::size_t box = 0; box < kLineValues; ++box) {
    const std::string value = trimmed(values[box]);
    // Every old word is dropped and blank values skipped: values {"5", "", "2"} give "name /S5
    // /L2".
    if (!value.empty()) result += std::string(" /") + kLetters[box] + value;
  }
  return result;
}

ListEditor::ListEditor(std::string path, MessageBoxes& boxes, FileChoosers& choosers, const FileProbe& files)
    : path_(std::move(path)), messageBoxes_(boxes), choosers_(choosers), files_(files) {}

void ListEditor::open(const std::string& selection) {
  std::vector<std::string> entries = selectionEntries(selection);
  // The base starts as the file list's folder; opening a list moves it to that list's folder.
  baseFolder_ = withTrailingSlash(path_);
  if (!entries.empty()) {
    sortWhenThreeOrMore(entries);
    // A list file found first after sorting is opened from its absolute, normalized path, and the
    // other entries are not used.
    if (isListFileName(entries.front())) {
      openList(std::filesystem::absolute(nameInFolder(path_, entries.front())).lexically_normal().string());
    } else {
      openSelection(entries);
    }
  }
  select(lines_.empty() ? std::nullopt : std::optional<std::size_t>(0));
}

void ListEditor::openList(const std::string& fullName) {
  // Set before the read, so a file that cannot be opened still leaves the untitled caption.
  setCaption();
  std::ifstream file(fullName, std::ios::binary);
  if (!file) return;
  listName_ = fullName;
  baseFolder_ = withTrailingSlash(std::filesystem::path(fullName).parent_path().string());
  std::string line;
  while (std::getline(file, line)) {
    if (line.ends_with('\r')) line.pop_back();
    lines_.push_back(line);
    const std::string name = splitLine(line).name;
    // A full name is rewritten in place through relativeToBase, so names lying directly in the
    // list's folder become bare.
    if (name.starts_with('/')) lines_.back().replace(line.find(name), name.size(), relativeToBase(name));
  }
  setCaption();
}

void ListEditor::openSelection(const std::vector<std::string>& entries) {
  std::vector<bool> accepted(entries.size(), false);
  std::vector<bool> declined(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // An accepted entry was folded into an earlier sequence line; a declined one gets its own line
    // when reached.
    if (accepted[i]) continue;
    if (declined[i]) {
      lines_.push_back(relativeToBase(entries[i]));
      continue;
    }
    const ListSequence sequence = detectListSequence(entries[i], entries, files_, messageBoxes_);
    for (const std::size_t member : sequence.members) (sequence.accepted ? accepted : declined)[member] = true;
    lines_.push_back(relativeToBase(sequence.entry));
  }
  // A list built from the selection has no file yet, so it counts as changed.
  changed_ = true;
  setCaption();
}

// Names come relative to the file list's folder; the list takes bare names
// against its own folder, so a name stays bare only when it lies there.
std::string ListEditor::relativeToBase(const std::string& name) const {
  const std::string full = nameInFolder(path_, name);
  // Only names directly in the base folder become bare: with base "d/", "d/a.avi" gives "a.avi"
  // but "d/sub/a.avi" stays full.
  if (full.starts_with(baseFolder_) && full.find('/', baseFolder_.size()) == std::string::npos) {
    return full.substr(baseFolder_.size());
  }
  return full;
}

void ListEditor::setCaption() {
  const std::string shown = listName_.empty() ? "Untitled.lst" : listName_;
  caption_ = std::string(kListEditorCaption) + " - " + shown;
}

void ListEditor::select(std::optional<std::size_t> line) {
  // An index past the end clears both the selection and the boxes.
  selected_ = (line && *line < lines_.size()) ? line : std::nullopt;
  values_ = selected_ ? lineValues(lines_[*selected_]) : LineValues{};
}

bool ListEditor::setBox(LineValue box, const std::string& text) {
  // Empty text passes the digit test, so a box can be cleared. Without a selected line the value
  // stays in the box only.
  if (!isDigits(text)) return false;
  values_[static_cast<std::size_t>(box)] = text;
  if (selected_) {
    lines_[*selected_] = withLineValues(lines_[*selected_], values_);
    changed_ = true;
  }
  return true;
}

void ListEditor::add() {
  std::string chosen;
  if (!choosers_.chooseOpenNames(chosen, kListFilter, true, kAddTitle, path_)) return;
  std::vector<std::string> names = selectionEntries(chosen);
  sortWhenThreeOrMore(names);
  for (const std::string& name : names) {
    // Each chosen name is replaced by its detected sequence name when one is found.
    lines_.push_back(relativeToBase(detectSequence(name, files_, messageBoxes_).value_or(name)));
    changed_ = true;
  }
  if (!selected_ && !lines_.empty()) select(0);
}

void ListEditor::remove() {
  if (!selected_) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*selected_));
  changed_ = true;
  if (lines_.empty()) return select(std::nullopt);
  // The selection keeps its index, or moves to the new last line when the last line was removed.
  select(std::min(*selected_, lines_.size() - 1));
}

void ListEditor::duplicate() {
  if (!selected_) return;
  // The copy goes in at the selected index; the original moves down one and the selection stays on
  // the copy.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*selected_), lines_[*selected_]);
  changed_ = true;
}

void ListEditor::moveUp() {
  if (!selected_ || *selected_ == 0) return;
  std::swap(lines_[*selected_ - 1], lines_[*selected_]);
  select(*selected_ - 1);
  changed_ = true;
}

void ListEditor::moveDown() {
  if (!selected_ || *selected_ + 1 >= lines_.size()) return;
  std::swap(lines_[*selected_], lines_[*selected_ + 1]);
  select(*selected_ + 1);
  changed_ = true;
}

bool ListEditor::askName() {
  std::string name = listName_;
  // An untitled list proposes "untitled" in the file list's folder.
  if (name.empty()) name = withTrailingSlash(path_) + "untitled";
  if (!choosers_.chooseSaveName(name, kListSaveKind, kSaveNameTitle, path_)) return false;
  listName_ = nameInFolder(path_, name);
  return true;
}

bool ListEditor::saveAs() { return askName() && save(); }

// Bare names get the base folder in front so the list reads the same from
// anywhere; comments, empty lines and full names are written as they are.
// The whole list replaces the old one in one step, so a failed write never
// leaves half a list behind.
bool ListEditor::save() {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    // Every line is checked before anything is written; the notice numbers lines from 1 and shows
    // the first 80 bytes.
    if (line.size() > zet::kListLineMaxBytes) {
      messageBoxes_.notice("Line " + std::to_string(i + 1) + " is longer than " +
                           std::to_string(zet::kListLineMaxBytes) + " bytes, so the list was not saved:\n" +
                           line.substr(0, 80) + "...");
      return false;
    }
    const zet::ListLine parsed = zet::parseListLine(line);
    if (parsed.kind == zet::ListLineKind::Entry && !parsed.entry.name.starts_with('/')) text += baseFolder_;
    text += line;
    text += "\r\n";
  }
  if (!platform::replaceFileContents(listName_.c_str(), text)) {
    messageBoxes_.notice("The list file " + listName_ + " could not be written; your changes are not saved.");
    return false;
  }
  // The caption is refreshed because askName may have given a new name; changed_ is cleared only
  // after a successful write.
  setCaption();
  changed_ = false;
  return true;
}

bool ListEditor::close() {
  if (!changed_) return true;
  switch (messageBoxes_.show({kSaveQuestion, kSaveQuestionTitle, BoxKind::QuestionYesNoCancel, {}})) {
    case BoxAnswer::Yes:
      // Yes on an untitled list asks for a name first, and cancelling that keeps the dialog open,
      // as does Cancel itself.
      if (listName_.empty() && !askName()) return false;
      return save();
    case BoxAnswer::No:
      return true;
    default:
      return false;
  }
}

}  // namespace frontend::dialogs
