// The program's start: the command line it was given, what the main window
// does with it when first shown, its placement, and the About box.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/model/services.h"
#include "frontend/model/settings.h"

namespace frontend {

// One argument as it stands (it may hold blanks), several each in double
// quotes, separated by blanks, as the selection is written.
std::string commandLineFromArguments(const std::vector<std::string>& arguments);

enum class StartupAction { None, OpenListEditor, AdvancedPlay };
StartupAction startupAction(const std::string& commandLine);

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where the main window first shows: at X, Y, with the stored size only
// when it is resizable and both W and H are known.
struct InitialPlacement {
  int x = 0;
  int y = 0;
  std::optional<int> width;  // none: keep the window's own size
  std::optional<int> height;
};
InitialPlacement initialPlacement(const Settings& settings, bool resizable);

// The normal (restored) rectangle, stored when the window goes.
void storePlacement(Settings& settings, const WindowRect& normal);

// The tool group box and the margins either side of it, which are four
// times the inset of its first button, or two for a window that cannot be
// resized.
int minimumWindowWidth(int groupBoxWidth, int buttonInset, bool resizable);

MessageBox aboutBox();

}  // namespace frontend
