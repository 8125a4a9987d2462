// Running a built command-line tool as a user would, through the shell,
// with its exit status and both output streams.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace zet::testing {

struct ToolRun {
  int status = -1;  // the exit status; -1 when the tool was ended by a signal
  std::string out, err;
};

// Runs `program arguments` with standard input from /dev/null (so no
// question is asked); `arguments` is shell text. The streams go through
// files in `dir`.
inline ToolRun runTool(const std::string& program, const std::string& arguments, const TempDir& dir) {
  const std::string outName = dir.file("tool-stdout.txt");
  const std::string errName = dir.file("tool-stderr.txt");
  const std::string command = program + " " + arguments + " </dev/null >" + outName + " 2>" + errName;
  const int result = std::system(command.c_str());
  return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, readFile(outName), readFile(errName)};
}

}  // namespace zet::testing
