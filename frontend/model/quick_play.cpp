// Quick play.
#include "frontend/model/quick_play.h"

#include "frontend/model/file_type.h"
#include "frontend/model/run_tool.h"
#include "frontend/model/selection.h"

namespace frontend {

// Only the last extension of the text counts, so for several names the last one decides.
bool isListSelection(const std::string& selection) {
  const std::string extension = lastExtension(selection);
  return equalsIgnoringCase(extension, ".lst") || equalsIgnoringCase(extension, ".list");
}

QuickPlayResult quickPlay(const std::string& selection, LaunchContext& context) {
  // A lone unquoted name is quoted first, so one name holding blanks stays one entry;
  // lastExtension drops the closing quote before it looks for the extension.
  const std::string quoted = quotedSelection(selection);
  if (isListSelection(quoted)) return QuickPlayResult::OpenListEditor;
  const std::vector<std::string> entries = selectionEntries(quoted);
  if (refuseNamesWithQuotes(entries, context.boxes)) return QuickPlayResult::Done;

  std::string movraList;
  std::string pelkoList;
  for (const std::string& entry : entries) {
    const DetectedType detected = detectFileType(context.inPath(entry), false, context.boxes);
    if (detected.type == kMovraFile) {
      movraList += " \"" + entry + '"';
    } else if (detected.type == kPelkoFile) {
      pelkoList += " \"" + entry + '"';
    } else if (detected.type != kOldMovraFile) {
      // The desktop knows no "play" verb apart from its default action.
      std::string error;
      // Each other file is opened separately, and a failure shows its own notice without stopping
      // the loop.
      if (!context.desktop.open(context.inPath(entry), error)) context.boxes.notice("Error opening the file.", error);
    }
  }
  // "/!" marks the start as a quick play.
  if (!movraList.empty()) {
    // All Movra files go to a single player start, and the Pelko files likewise to one start of
    // their own; each command line ends with a blank after the handle switch.
    startOrReport(context.program("MovraPlay.exe") + movraList + " /! " + context.handleSwitch() + ' ', context.path,
                  "Error loading the Movra player.", context.starter, context.boxes);
  }
  if (!pelkoList.empty()) {
    startOrReport(context.program("PelkoPlw.exe") + pelkoList + " /! " + context.handleSwitch() + ' ', context.path,
                  "Error loading the Pelko player.", context.starter, context.boxes);
  }
  // Done is returned even when a start failed, because startOrReport has already shown the notice.
  return QuickPlayResult::Done;
}

}  // namespace frontend
