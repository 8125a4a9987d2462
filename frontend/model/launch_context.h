// What every launcher of the main window needs: where the programs and the
// files are, the window handle the tools report to, and the services.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/model/services.h"

namespace frontend {

struct LaunchContext {
  std::string programFolder;  // ExeFolder, ending with '/'
  std::string path;           // the file list's folder: names are relative to it and tools run in it
  std::uint64_t windowHandle = 0;
  MessageBoxes& boxes;
  ProgramStarter& starter;
  Desktop& desktop;

  // The "/#" switch that tells a tool whom to report to.
  std::string handleSwitch() const { return "/#" + std::to_string(windowHandle); }
  std::string program(const char* name) const { return programFolder + name; }
  std::string inPath(const std::string& name) const { return nameInFolder(path, name); }
};

}  // namespace frontend
