// The main window's logic: its settings and folder, what each button,
// "&Play" and the first showing do, and what is written when it closes. The
// Qt window binds its widgets to this and passes the real services.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/model/launch_context.h"
#include "frontend/model/services.h"
#include "frontend/model/settings.h"
#include "frontend/model/startup.h"
#include "frontend/model/tool_dialogs.h"

namespace frontend {

struct FrontendServices {
  MessageBoxes& boxes;
  ProgramStarter& starter;
  Desktop& desktop;
  Clipboard& clipboard;
  const KeyboardState& keyboard;
  const Calendar& calendar;
  LocalChannel& channel;
  ToolDialogs& dialogs;
};

struct FrontendSetup {
  std::string programFolder;  // ExeFolder, ending with '/'
  std::string iniFile;        // win.ini
  std::uint64_t windowHandle = 0;
  std::string siteAddress;    // empty: no web site
  std::string version;
  std::string releaseDate;
};

class MainWindowModel {
 public:
  // Reads the settings.
  MainWindowModel(FrontendSetup setup, FrontendServices& services);

  enum class Next { StayOpen, Close };

  const Settings& settings() const { return settings_; }
  const std::string& path() const { return settings_.path; }
  void setPath(const std::string& folder) { settings_.path = folder; }

  // Once, when the window first shows: the command line's file, then the
  // automatic version check.
  Next firstShown(const std::string& commandLine);
  // "&Play", Enter in the name box, a double-click on a file.
  void play(const std::string& selection);
  Next press(int controlId, const std::string& selection);
  // Stores the normal rectangle and writes the settings back.
  void close(const WindowRect& normal);

 private:
  void advancedPlay(const std::string& selection);
  void openDialog(ToolDialog dialog, const std::string& selection, std::string* storedSwitches);
  LaunchContext context();

  FrontendSetup setup_;
  FrontendServices& services_;
  Settings settings_;
};

}  // namespace frontend
