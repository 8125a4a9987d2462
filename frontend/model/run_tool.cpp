// RunTool and the start that every launcher shares.
#include "frontend/model/run_tool.h"

#include <array>

#include "zetutil.h"

namespace frontend {

bool startOrReport(const std::string& commandLine, const std::string& workingFolder, const std::string& failureText,
                   ProgramStarter& starter, MessageBoxes& boxes) {
  std::string detail;
  // The starter fills in detail only for the notice; after a successful start it is dropped.
  if (starter.start(commandLine, workingFolder, detail)) return true;
  boxes.notice(failureText, detail);
  return false;
}

std::string commandWithoutWindowSwitch(const std::string& commandLine) {
  std::string line = commandLine;
  // The switch's value is read into this buffer and then discarded; only the edited line is kept.
  std::array<char, 256> value{};
  GetSwitchStr(line.data(), '#', value.data(), "");
  Trim(line.data());
  // The zetutil calls edit the buffer in place and end it with a null, so the string is cut back
  // to that length.
  line.resize(std::char_traits<char>::length(line.c_str()));
  return line;
}

bool runTool(const std::string& commandLine, const std::string& toolName, const std::string& workingFolder,
             ToolServices& services) {
  // With Shift or Control held nothing starts: the command without the handle switch is shown and
  // copied, and false reports that no tool ran.
  if (services.keyboard.shiftOrControlHeld()) {
    const std::string command = commandWithoutWindowSwitch(commandLine);
    services.boxes.show({command, toolName + " command:", BoxKind::Information, {}});
    services.clipboard.setText(command);
    return false;
  }
  return startOrReport(commandLine, workingFolder, "Error loading the " + toolName + ".", services.starter,
                       services.boxes);
}

}  // namespace frontend
