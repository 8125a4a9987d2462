// The analyzer and the two information tools.
#include "frontend/model/information_tools.h"

#include "frontend/model/file_type.h"
#include "frontend/model/run_tool.h"
#include "frontend/model/selection.h"

namespace frontend {

// A selection of several entries is refused before the empty case is checked, so only a single
// entry reaches the type probe; the analyzer then gets one quoted argument made of the name, '|',
// and the detected embedded offset, so clip.mvr with offset 512 gives "clip.mvr|512".
bool analyzeFile(const std::string& selection, LaunchContext& context) {
  const std::vector<std::string> entries = selectionEntries(selection);
  if (entries.size() > 1) {
    context.boxes.notice(kOnlyOneFile);
    return false;
  }
  if (entries.empty()) {
    context.boxes.notice(kNothingHighlighted);
    return false;
  }
  // This runs before the file is probed, so a name holding a double quote never gets into the
  // quoted argument, where it would end the quoting early.
  if (refuseNamesWithQuotes(entries, context.boxes)) return false;
  const DetectedType detected = detectFileType(context.inPath(entries.front()), true, context.boxes);
  // An old Movra file returns false here without a notice from this function, unlike other types,
  // which get kOnlyMovraOrPelkoAnalysis.
  if (detected.type == kOldMovraFile) return false;
  if (detected.type != kMovraFile && detected.type != kPelkoFile) {
    context.boxes.notice(kOnlyMovraOrPelkoAnalysis);
    return false;
  }
  // The analyzer alone reports to no window.
  return startOrReport(context.program("ZetAna.EXE") + " \"" + entries.front() + '|' +
                           std::to_string(detected.embeddedOffset) + '"',
                       context.path, "Error loading ZetAna.", context.starter, context.boxes);
}

// Unlike the analyzer, this accepts any number of entries and starts one ZetInfo per entry, each
// with the window's "/#" switch; the first failed start ends the loop, so later entries are not
// started and the result is false.
bool showFileInformation(const std::string& selection, LaunchContext& context) {
  const std::vector<std::string> entries = selectionEntries(selection);
  if (entries.empty()) {
    context.boxes.notice(kNothingHighlighted);
    return false;
  }
  if (refuseNamesWithQuotes(entries, context.boxes)) return false;
  for (const std::string& entry : entries) {
    if (!startOrReport(context.program("ZetInfo.EXE") + ' ' + context.handleSwitch() + " \"" + entry + '"',
                       context.path, "Error loading ZetInfo.", context.starter, context.boxes)) {
      return false;
    }
  }
  return true;
}

// This needs no selection: only the program and the window's "/#" switch go on the command line,
// started in the list's folder.
bool showSystemInformation(LaunchContext& context) {
  return startOrReport(context.program("ZetSIw.EXE") + ' ' + context.handleSwitch(), context.path,
                       "Error loading Zet system info.", context.starter, context.boxes);
}

}  // namespace frontend
