// Start, placement and About.
#include "frontend/model/startup.h"

#include "frontend/frontend_config.h"
#include "frontend/model/quick_play.h"
#include "frontend/model/selection.h"

namespace frontend {

// One argument is returned bare even when it holds blanks, so the name box reads it as one
// unquoted name. Several are each put in double quotes, so {"a.avi", "b c.avi"} gives "a.avi" "b
// c.avi". No arguments give an empty line.
std::string commandLineFromArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1) return arguments.front();
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += '"' + argument + '"';
  }
  return line;
}

StartupAction startupAction(const std::string& commandLine) {
  // A line with no names, such as an empty one, does nothing at start. Any other line opens the
  // list editor when isListSelection takes it for a list file, and plays it otherwise.
  if (selectionEntries(commandLine).empty()) return StartupAction::None;
  return isListSelection(commandLine) ? StartupAction::OpenListEditor : StartupAction::AdvancedPlay;
}

InitialPlacement initialPlacement(const Settings& settings, bool resizable) {
  InitialPlacement placement{settings.x, settings.y, std::nullopt, std::nullopt};
  // A width or height of 0 means no size has been stored yet, so both must be non-zero before the
  // stored size replaces the window's own.
  if (resizable && settings.width != 0 && settings.height != 0) {
    placement.width = settings.width;
    placement.height = settings.height;
  }
  return placement;
}

void storePlacement(Settings& settings, const WindowRect& normal) {
  settings.x = normal.x;
  settings.y = normal.y;
  settings.width = normal.width;
  settings.height = normal.height;
}

int minimumWindowWidth(int groupBoxWidth, int buttonInset, bool resizable) {
  // With a group box 300 wide and an inset of 10, a resizable window gets 300 + 4 * 10 = 340 and a
  // fixed one 300 + 2 * 10 = 320.
  return groupBoxWidth + (resizable ? 4 : 2) * buttonInset;
}

MessageBox aboutBox() { return {config::kAboutText, config::kAboutTitle, BoxKind::Information, {}}; }

}  // namespace frontend
