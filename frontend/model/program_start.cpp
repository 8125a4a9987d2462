// The program-name rule and the real program start.
#include "frontend/model/program_start.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/process.h"

namespace frontend {
namespace {

// The front end writes its programs unquoted behind the program folder
// ("<folder>Movra.EXE ..."), so a folder with a blank in its name would
// split there. A command line that starts with the program folder has the
// folder and the word after it quoted, which the program then sees whole as
// its first argument.
std::string withProgramQuoted(const std::string& commandLine, const std::string& programFolder) {
  if (programFolder.find_first_of(" \t") == std::string::npos || !commandLine.starts_with(programFolder)) {
    return commandLine;
  }
  const std::size_t end = std::min(commandLine.find_first_of(" \t", programFolder.size()), commandLine.size());
  return '"' + commandLine.substr(0, end) + '"' + commandLine.substr(end);
}

}  // namespace

std::string linuxProgramName(const std::string& windowsName) {
  const std::size_t separator = windowsName.find_last_of("/\\:");
  std::string name = separator == std::string::npos ? windowsName : windowsName.substr(separator + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (name.ends_with(".exe")) name.resize(name.size() - 4);
  return name;
}

bool PlatformProgramStarter::start(const std::string& commandLine, const std::string& workingFolder,
                                   std::string& detail) {
  const std::string line = withProgramQuoted(commandLine, programFolder_);
  const std::vector<std::string> words = platform::splitCommandLine(line.c_str());
  if (words.empty()) {
    detail = "The command line names no program.";
    return false;
  }
  const std::string executable = programFolder_ + linuxProgramName(words.front());
  const auto failed = [&](const std::string& reason) {
    detail = "Looked for the program " + executable + " in the folder " + programFolder_ + ": " + reason;
    return false;
  };

  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(executable, error);
  if (!fs::is_regular_file(status)) return failed("there is no such program file.");
  if ((status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) ==
      fs::perms::none) {
    return failed("the file is not executable.");
  }
  std::string reason;
  if (!platform::startProgram(executable, line.c_str(), workingFolder.c_str(), &reason)) {
    return failed(reason);
  }
  return true;
}

}  // namespace frontend
