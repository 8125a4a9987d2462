// The file list of the main window: what a folder shows under a filter,
// moving between folders, the name box's text for the selected files, and
// what "&Play" or Enter does with the text of the name box.
#pragma once

#include <string>
#include <vector>

namespace frontend {

struct FolderEntries {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

// Hidden names (a leading '.') are left out, and files the filter pattern
// does not match; both lists sorted without regard to case. A folder that
// cannot be read lists nothing.
FolderEntries listFolder(const std::string& folder, const std::string& pattern);

bool isFolder(const std::string& path);
// `name` (relative to `folder` unless it is absolute) as an absolute path
// in normal form: "sub/.." is the folder itself, no trailing '/'.
std::string folderPath(const std::string& folder, const std::string& name);
std::string parentFolder(const std::string& folder);

// One name as it stands, several each in double quotes separated by blanks.
// A name that would take the text past the name box's size is left out.
std::string nameBoxText(const std::vector<std::string>& names);
// Typed text cut to the name box's size, never inside a UTF-8 character.
std::string limitedNameBoxText(const std::string& text);

struct NameBoxAction {
  enum class Kind { Nothing, EnterFolder, NotFound, Play };
  Kind kind = Kind::Nothing;
  std::string value;  // the folder to enter, or the name not found
};

// A single name that is a folder is entered; a text naming a file that does
// not exist is refused, so that no tool is handed a name that is not there.
NameBoxAction acceptNameBox(const std::string& folder, const std::string& text);
std::string notFoundText(const std::string& name);

}  // namespace frontend
