// The main window's tool dialogs as the real Qt dialogs: each request opens
// its dialog modally over the active window, on services made for the file
// list's folder of that moment.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/dialogs/model/exe_maker.h"
#include "frontend/model/file_choosers.h"
#include "frontend/model/services.h"
#include "frontend/model/tool_dialogs.h"

namespace frontend::dialogs {

struct ToolDialogsSetup {
  std::string programFolder;  // ending with '/'
  std::string iniFile;        // win.ini, where "Set as Q&uick" writes
  std::uint64_t windowHandle = 0;
  std::string siteAddress;
};

struct ToolDialogsServices {
  MessageBoxes& boxes;
  ProgramStarter& starter;
  Clipboard& clipboard;
  KeyboardState& keyboard;
  LocalChannel& channel;
  Desktop& desktop;
  FileChoosers& choosers;
};

class QtToolDialogs final : public ToolDialogs {
 public:
  QtToolDialogs(ToolDialogsSetup setup, ToolDialogsServices services);
  void open(const ToolDialogRequest& request) override;

 private:
  ToolDialogsSetup setup_;
  ToolDialogsServices services_;
  ExeMakerMemory exeMaker_;  // the exe maker's overwrite and system, kept while the program runs
};

}  // namespace frontend::dialogs
