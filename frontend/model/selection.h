// The selection: the text of the file list's name box, either one name
// without quotes or several names each in double quotes, separated by
// blanks, all relative to the list's folder.
#pragma once

#include <string>
#include <vector>

#include "frontend/model/services.h"

namespace frontend {

// The selection's names in order; none for an empty text.
std::vector<std::string> selectionEntries(const std::string& selection);

// The selection as a list of quoted names: a single unquoted name gets its
// quotes.
std::string quotedSelection(const std::string& selection);

// The extension of the selection's last name, dot included, a closing quote
// ignored: what tells a list file.
std::string lastExtension(const std::string& selection);
bool equalsIgnoringCase(const std::string& first, const std::string& second);

// Every name goes into a command line inside double quotes, so a name that
// holds one could carry switches of its own. Shows why and returns true for
// such a selection.
bool refuseNamesWithQuotes(const std::vector<std::string>& entries, MessageBoxes& boxes);

inline constexpr const char* kNothingHighlighted = "You haven't highlighted a file.";
inline constexpr const char* kOnlyOneFile =
    "You must only highlight a single file. If you want to process all of the selected files into one output file, "
    "then create a list file first.";

struct SelectionCheck {
  bool proceed = false;
  std::string first;   // the first name
  bool batch = false;  // several names, each to be processed on its own
};

// A tool that takes one input: several names are refused unless the caller
// allows batches and the user chooses one; none is refused too.
SelectionCheck checkSelection(const std::string& selection, bool allowBatch, MessageBoxes& boxes);

}  // namespace frontend
