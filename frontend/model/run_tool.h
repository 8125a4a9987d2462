// RunTool: starting a tool from its dialog, or, with Shift or Control held,
// showing its command and putting it on the clipboard.
#pragma once

#include <string>

#include "frontend/model/services.h"

namespace frontend {

struct ToolServices {
  ProgramStarter& starter;
  MessageBoxes& boxes;
  Clipboard& clipboard;
  const KeyboardState& keyboard;
};

// Starts `commandLine` in `workingFolder` (the list's folder); a failed
// start shows `failureText` with the starter's detail. True when it started.
bool startOrReport(const std::string& commandLine, const std::string& workingFolder, const std::string& failureText,
                   ProgramStarter& starter, MessageBoxes& boxes);

// The command line without its "/#" switch (the window handle), as shown
// and copied instead of starting the tool.
std::string commandWithoutWindowSwitch(const std::string& commandLine);

// `toolName` as in "Movra Compressor": the failure text is
// "Error loading the <tool name>.", the command box's title
// "<tool name> command:". True when the tool started.
bool runTool(const std::string& commandLine, const std::string& toolName, const std::string& workingFolder,
             ToolServices& services);

}  // namespace frontend
