// zet-video-tools: the front end of the video tools. Shows the main window
// on the folder last used; a file given on the command line is opened as
// the window first shows.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "frontend/dialogs/qt/qt_tool_dialogs.h"
#include "frontend/frontend_config.h"
#include "frontend/model/program_start.h"
#include "frontend/model/startup.h"
#include "frontend/qt/main_window.h"
#include "frontend/qt/qt_file_choosers.h"
#include "frontend/qt/qt_services.h"
#include "platform/display.h"
#include "platform/file.h"
#include "platform/profile.h"

namespace {

constexpr const char* kUsage =
    "Usage: zet-video-tools [FILE...]\n"
    "\n"
    "Opens the Zet Video Tools window on the folder used last.\n"
    "  FILE      a list file (.lst, .list) opens in the list file editor; any other\n"
    "            file opens in the advanced player of its kind. Several files are\n"
    "            passed on together.\n"
    "  --help    shows this text.\n"
    "\n"
    "Settings live in section \"Zet Video Tools\" of win.ini ($ZET_WIN_INI, else\n"
    "$XDG_CONFIG_HOME/zet-video-tools/win.ini). The tools are started from the\n"
    "folder of this program.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments.front() == "--help" || arguments.front() == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  // The window toolkit ends the process when it cannot reach the display.
  if (!platform::displayReachable()) {
    std::cerr << "zet-video-tools: no display to open the window on (set DISPLAY or WAYLAND_DISPLAY).\n";
    return 1;
  }
  // The toolkit sees no arguments, so that no file name is taken for one of
  // its options.
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);

  const std::string programFolder = platform::executableFolder();
  frontend::FrontendSetup setup{programFolder,
                                platform::winIniPath(),
                                static_cast<std::uint64_t>(QCoreApplication::applicationPid()),
                                frontend::config::kSiteAddress,
                                frontend::config::kVersion,
                                frontend::config::kReleaseDate};
  frontend::QtMessageBoxes boxes;
  frontend::PlatformProgramStarter starter(programFolder);
  frontend::PlatformDesktop desktop;
  frontend::QtClipboard clipboard;
  frontend::QtKeyboardState keyboard;
  frontend::SystemCalendar calendar;
  frontend::PlatformLocalChannel channel;
  frontend::QtFileChoosers choosers;
  frontend::dialogs::QtToolDialogs dialogs({setup.programFolder, setup.iniFile, setup.windowHandle, setup.siteAddress},
                                           {boxes, starter, clipboard, keyboard, channel, desktop, choosers});
  frontend::FrontendServices services{boxes, starter, desktop, clipboard, keyboard, calendar, channel, dialogs};

  const std::string commandLine =
      QString::fromStdString(frontend::commandLineFromArguments(arguments)).trimmed().toStdString();
  frontend::MainWindow window(std::move(setup), services, commandLine);
  window.show();
  return application.exec();
}
