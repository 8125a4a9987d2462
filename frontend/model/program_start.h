// Starting the toolkit's programs. Command lines name programs the Windows
// way ("<folder>MovraPlay.exe"); on Linux each lives in the program folder
// under its name in lower case without ".exe" (movraplay).
#pragma once

#include <string>

#include "frontend/model/services.h"

namespace frontend {

// "Movra.EXE" -> "movra", "C:\Tools\ZetInfo.EXE" -> "zetinfo": the file part
// after the last '/', '\' or ':', ASCII letters in lower case, one ".exe"
// (any case) taken off its end.
std::string linuxProgramName(const std::string& windowsName);

// Starts through platform::startProgram, detached, never waited for. The
// first word of the command line picks the program in `programFolder`; a
// missing or non-executable file, or one that does not start, is a failed
// start whose detail names the executable looked for and the folder.
class PlatformProgramStarter final : public ProgramStarter {
 public:
  explicit PlatformProgramStarter(std::string programFolder) : programFolder_(std::move(programFolder)) {}
  bool start(const std::string& commandLine, const std::string& workingFolder, std::string& detail) override;

 private:
  std::string programFolder_;  // ends with '/'
};

}  // namespace frontend
