// The three choosers the tool dialogs offer: a name to save to, files to
// open and a folder. Each starts in the file list's folder and leaves the
// answer in its first argument only when the user chose something.
#pragma once

#include <string>

namespace frontend {

class FileChoosers {
 public:
  virtual ~FileChoosers() = default;
  // Proposes `name` with the kind's extension ("New_" before its file part
  // when that is the name itself) under the kind's save filter.
  virtual bool chooseSaveName(std::string& name, int kind, const std::string& title, const std::string& folder) = 0;
  // One name, or several each in double quotes followed by a blank; names in
  // `folder` without their folder. `filterIndex` counts the main filters from 1.
  virtual bool chooseOpenNames(std::string& names, int filterIndex, bool multiple, const std::string& title,
                               const std::string& folder) = 0;
  virtual bool chooseFolder(std::string& chosen, const std::string& title, const std::string& folder) = 0;
};

}  // namespace frontend
