// A dialog's services over the recording fakes, with the file list's folder
// a fresh folder on disk: for dialogs that look into the files they are
// given. The program folder is "/zet/", the window handle 77.
#pragma once

#include <string>

#include "tests/frontend/dialogs/model/dialog_fakes.h"
#include "tests/support/temp_dir.h"

namespace frontend::testing {

struct FolderDialogFixture : RecordingDialogFakes {
  zet::testing::TempDir folder;
  FolderFileProbe files{folder.path().string()};
  BatchEditorClient batchEditor{channel, starter, boxes, "/zet/", folder.path().string(), 77};
  dialogs::DialogServices services{tools, choosers, batchEditor, files};

  std::string path() const { return folder.path().string(); }
  dialogs::DialogPlace place() const { return {path(), "/zet/", 77}; }
  void write(const std::string& name, const std::string& bytes) const {
    zet::testing::writeFile(folder.file(name), bytes);
  }
};

}  // namespace frontend::testing
