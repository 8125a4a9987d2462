// File names: separators, extensions, full paths, the pieces of a path and
// temporary names. Both '/' and '\' separate folders and a drive prefix "X:"
// ends a folder part; a separator that is added is '/'. Name buffers are 256
// bytes: a result that does not fit leaves the name as the function says.
#pragma once

#include <cstdint>

namespace zet {

// Trims and ends the path with a separator unless it ends a folder part
// already, is empty, or fills its buffer.
void addSeparator(char* path);

// The '.' that starts the name's extension, or null.
char* extensionOf(const char* name);

// The name as a full path; unchanged when that does not fit.
void expandFileName(char* name);

// Rewrites the name as the full path without a trailing separator (unchanged
// when that does not fit, the answer then false) and tells whether it names
// a directory; with `stay`, that directory becomes the current one.
bool isDirectoryName(char* name, bool stay);

struct FilePieceChoice {
  bool drive = false;
  bool directory = false;
  bool name = false;
  bool extension = false;
};

// Trims the path and keeps only the chosen pieces of its full form (a folder
// has no name or extension); stays trimmed when the result does not fit.
void keepFilePieces(char* path, const FilePieceChoice& keep);

// `directory` followed by eight letters 'A' to 'P' (one per nibble of
// `number`, lowest first, the first ones replaced by up to 8 bytes of
// `prefix`) and ".AAA"; empty when that does not fit 255 bytes.
void makeTempName(char* out, const char* directory, const char* prefix, std::uint32_t number);

// False, after telling the user, when both names lead to one file.
bool namesDiffer(const char* inputName, const char* outputName);

// True when no directory entry of that name exists or the user agrees to
// replace it: asked by the dialog frame when `useDialog`, else by the status
// window.
bool mayOverwrite(const char* name, bool useDialog);

// The size of the named file, 0 when it cannot be opened.
std::uint64_t fileSizeOf(const char* name);

}  // namespace zet
