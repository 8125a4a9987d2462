// Varnel: opens the main window, or works from the command line when it is
// given arguments.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "varnel/command_line_mode.h"
#include "varnel/qt/main_window.h"
#include "varnel/varnel_folders.h"

namespace {

std::string described(const char* variable) {
  const char* value = std::getenv(variable);
  return std::string(variable) + (value ? " is \"" + std::string(value) + "\"" : " is not set");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (varnel::wantsCommandLineMode(arguments)) {
    return varnel::runCommandLineMode(arguments, varnel::installedFolders(), std::cout, std::cerr);
  }
  // The window toolkit aborts the process when it finds no display.
  if (!platform::displayReachable()) {
    std::cerr << "varnel: no display to open the window on (" << described("DISPLAY") << ", "
              << described("WAYLAND_DISPLAY") << "); varnel --help shows what works without one.\n";
    return 1;
  }
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  varnel::MainWindow window(varnel::installedFolders());
  window.show();
  return application.exec();
}
