// zetinfo: the front end's file information program, `zetinfo [/#N] "NAME"
// [--json]`.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "tools/common/exit_status.h"
#include "tools/common/tool_main.h"
#include "tools/zetinfo/file_report.h"
#include "tools/zetinfo/info_help.h"
#include "tools/zetinfo/info_plan.h"
#include "tools/zetinfo/info_window.h"

namespace {

constexpr const char* kTitle = "File information";

// Windows need ZET_NO_GUI unset and a display the platform can reach.
bool windowsWanted() { return !std::getenv("ZET_NO_GUI") && platform::displayReachable(); }

// Plan errors, --version and help all return before the file is opened.
int showInfo(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto planned = zet::info::planInfo(arguments);
  if (const auto* error = std::get_if<std::string>(&planned)) {
    // A usage error prints the full help after the message.
    std::cerr << "zetinfo: " << *error << "\n" << zet::info::kInfoHelp;
    return zet::tool::kUsage;
  }
  const zet::info::InfoPlan& plan = std::get<zet::info::InfoPlan>(planned);
  if (plan.version) {
    std::cout << "zetinfo " << ZET_VERSION << '\n';
    return zet::tool::kFinished;
  }
  if (plan.help) {
    // Started by the front end the help has no terminal to go to.
    if (plan.owner && windowsWanted()) {
      zet::info::showInfoWindow(argc, argv, "zetinfo", zet::info::kInfoHelp);
    } else {
      std::cout << zet::info::kInfoHelp;
    }
    return zet::tool::kFinished;
  }
  const std::optional<zet::tool::Json> report = zet::info::readFileReport(plan.name);
  if (!report) {
    const std::string message = "Error opening: " + plan.name;
    // The error window appears only for the front end and never with --json.
    if (plan.owner && !plan.json && windowsWanted()) {
      // The message box needs an application object to exist first.
      QApplication application(argc, argv);
      QMessageBox::critical(nullptr, kTitle, QString::fromStdString(message));
    }
    return zet::tool::fail(message);
  }
  // --json wins even when a display is there.
  if (plan.json) {
    std::cout << zet::tool::jsonText(*report);
  } else if (windowsWanted()) {
    // The title uses only the last part of the path, while the text shows the name as given.
    const std::string file = std::filesystem::path(plan.name).filename().string();
    zet::info::showInfoWindow(argc, argv, file + " - " + kTitle, zet::info::reportText(plan.name, *report));
  } else {
    std::cout << zet::info::reportText(plan.name, *report);
  }
  return zet::tool::kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("zetinfo", [&] { return showInfo(argc, argv); });
}
