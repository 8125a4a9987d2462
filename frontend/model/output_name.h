// The file kinds that output names and save choosers are made for, and the
// output name proposed for an input.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace frontend {

struct FileKind {
  const char* extension;  // without the dot
  const char* filterName;
  const char* filterPattern;
};

// By index: 0 mvr, 1 plk, 2 lst, 3 avi, 4 wav, 5 flc, 6 bmp, 7 gif, 8 jpg,
// 9 tga, 10 tif, 11 pcx, 12 png, 13 exe. Every save filter is followed by
// kAllFilesFilter.
std::span<const FileKind> fileKinds();
inline constexpr FileKind kAllFilesFilter{"", "All files (*.*)", "*.*"};

// The name with the kind's extension in place of its own and every '?'
// gone; when that is the name itself (in any case), the name with "New_"
// before its file part instead. A kind out of range leaves the name as it is.
std::string defaultOutputName(const std::string& name, int kind);

// What the save chooser proposes: the name with the kind's extension, and
// "New_" before the file part when that is the name itself (in any case).
// The dialogs pass their text without its extension.
std::string proposedSaveName(const std::string& name, int kind);

// What the open chooser gives back for the files chosen (full paths): one
// name alone, several each in double quotes followed by a blank; a file in
// `path` (the list's folder) without its folder.
std::string chosenOpenNames(const std::vector<std::string>& chosen, const std::string& path);

}  // namespace frontend
