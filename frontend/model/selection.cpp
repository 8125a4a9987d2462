// Taking the selection apart and checking it.
#include "frontend/model/selection.h"

#include <algorithm>

#include "zetutil.h"

namespace frontend {
namespace {

// Trim works in place in the buffer; the resize drops whatever it cut from the end.
std::string trimmed(const std::string& text) {
  std::string copy = text;
  Trim(copy.data());
  copy.resize(std::char_traits<char>::length(copy.c_str()));
  return copy;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> selectionEntries(const std::string& selection) {
  std::string line = trimmed(selection);
  if (line.empty()) return {};
  // One name without quotes is taken whole: it may hold blanks.
  if (line.front() != '"') return {line};
  // One byte more than the line, so any quoted name and its terminating null fit.
  std::string item(line.size() + 1, '\0');
  std::vector<std::string> entries;
  while (!line.empty()) {
    GetAndRemoveFirstQuoted(item.data(), line.data());
    // The line is resized to its new C length after each call, so the loop's emptiness test sees
    // what remains; empty names are not kept.
    line.resize(std::char_traits<char>::length(line.c_str()));
    std::string entry = item.c_str();
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::string quotedSelection(const std::string& selection) {
  const std::string line = trimmed(selection);
  // An empty or already quoted selection is returned as it is, so quoting is never doubled.
  if (line.empty() || line.front() == '"') return line;
  return '"' + line + '"';
}

std::string lastExtension(const std::string& selection) {
  std::string line = trimmed(selection);
  if (line.ends_with('"')) line.pop_back();
  const std::size_t dot = line.find_last_of('.');
  // A dot followed by a separator, a colon or a quote belongs to a folder or an earlier name:
  // "dir.v2/clip" has no extension.
  if (dot == std::string::npos || line.find_first_of("/\\:\"", dot) != std::string::npos) return {};
  return line.substr(dot);
}

bool equalsIgnoringCase(const std::string& first, const std::string& second) {
  // The lengths must match, and only ASCII letters fold, so "A.LST" equals "a.lst".
  return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                    [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

// Only the first name holding a quote is reported; true means the caller must stop.
bool refuseNamesWithQuotes(const std::vector<std::string>& entries, MessageBoxes& boxes) {
  const auto quoted = std::find_if(entries.begin(), entries.end(),
                                   [](const std::string& entry) { return entry.find('"') != std::string::npos; });
  if (quoted == entries.end()) return false;
  boxes.notice("The name " + *quoted +
               " holds a double quote, which a tool's command line cannot carry. Please rename the file first.");
  return true;
}

// proceed is set only for a single entry or for Yes to batch processing; every notice path returns
// with it unset.
SelectionCheck checkSelection(const std::string& selection, bool allowBatch, MessageBoxes& boxes) {
  const std::vector<std::string> entries = selectionEntries(selection);
  SelectionCheck check;
  if (entries.empty()) {
    boxes.notice(kNothingHighlighted);
    return check;
  }
  if (refuseNamesWithQuotes(entries, boxes)) return check;
  check.first = entries.front();
  if (entries.size() > 1) {
    if (allowBatch) {
      const BoxAnswer answer = boxes.show({"You have selected multiple files, do you want to batch process them one "
                                           "by one into separate output files?",
                                           "Batch process?", BoxKind::QuestionYesNoCancel, {}});
      // Cancel returns with no further notice, while No falls through to the one-file notice, as
      // it does when batch processing is not allowed.
      if (answer == BoxAnswer::Cancel) return check;
      if (answer == BoxAnswer::Yes) {
        check.batch = true;
        check.proceed = true;
        return check;
      }
    }
    boxes.notice(kOnlyOneFile);
    return check;
  }
  check.proceed = true;
  return check;
}

}  // namespace frontend
