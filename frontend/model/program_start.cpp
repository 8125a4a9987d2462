// The program-name rule and the real program start.
#include "frontend/model/program_start.h"

#include <filesystem>
#include <vector>

#include "platform/process.h"

namespace frontend {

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
  const std::vector<std::string> words = platform::splitCommandLine(commandLine.c_str());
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
  if (!platform::startProgram(executable, commandLine.c_str(), workingFolder.c_str(), &reason)) {
    return failed(reason);
  }
  return true;
}

}  // namespace frontend
