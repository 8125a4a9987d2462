// Advanced play and the mixer choice.
#include "frontend/model/advanced_play.h"

#include "frontend/model/file_type.h"
#include "frontend/model/selection.h"

namespace frontend {

// Every entry must detect as the same one of the two player types. Each entry is added in double
// quotes, separated by one blank; a self-playing file also gets its movie offset inside the
// quotes. For example, "a.mvr" and then "b.exe" with offset 4096 give the list "a.mvr"
// "b.exe|4096".
std::optional<PlayerRequest> advancedPlay(const std::string& selection, LaunchContext& context) {
  const std::vector<std::string> entries = selectionEntries(quotedSelection(selection));
  if (entries.empty()) {
    context.boxes.notice(kNothingHighlighted);
    return std::nullopt;
  }
  if (refuseNamesWithQuotes(entries, context.boxes)) return std::nullopt;

  PlayerRequest request;
  for (const std::string& entry : entries) {
    const DetectedType detected = detectFileType(context.inPath(entry), true, context.boxes);
    // detectFileType has already shown the old-format notice, so no further notice is shown here.
    if (detected.type == kOldMovraFile) return std::nullopt;
    if (detected.type != kMovraFile && detected.type != kPelkoFile) {
      context.boxes.notice(kOnlyMovraOrPelkoPlayback);
      return std::nullopt;
    }
    // request.type starts at 0, so the first entry fixes the type that every later entry must
    // match.
    if (request.type == 0) request.type = detected.type;
    if (detected.type != request.type) {
      context.boxes.notice(kMixedPlayers);
      return std::nullopt;
    }
    // These two fields are overwritten on each pass, so only the last entry decides them.
    request.embedded = detected.embeddedOffset != 0;
    request.embeddedSwitches = detected.embeddedSwitches;
    if (!request.list.empty()) request.list += ' ';
    request.list += '"' + entry;
    if (request.embedded) request.list += '|' + std::to_string(detected.embeddedOffset);
    request.list += '"';
  }
  return request;
}

// `stored` refers to the player's own setting, so the dialog sees the compiled-in switches in
// place of the saved ones.
void openPlayerDialog(const PlayerRequest& request, Settings& settings, const std::function<void()>& openDialog) {
  std::string& stored = request.type == kPelkoFile ? settings.pelkoPlay : settings.movraPlay;
  if (!request.embedded) {
    openDialog();
    return;
  }
  // The saved value is restored once the dialog returns, which drops any change made to it while
  // the dialog was open.
  const std::string kept = stored;
  stored = request.embeddedSwitches;
  openDialog();
  stored = kept;
}

// Any entry that is neither a Movra nor a Pelko file counts toward neither flag, old Movra files
// included. No notice is shown for an empty selection.
Mixer chooseMixer(const std::string& selection, LaunchContext& context) {
  bool movra = false;
  bool pelko = false;
  for (const std::string& entry : selectionEntries(quotedSelection(selection))) {
    const int type = detectFileType(context.inPath(entry), true, context.boxes).type;
    movra |= type == kMovraFile;
    pelko |= type == kPelkoFile;
  }
  // Only Pelko files gives Pelko, only Movra files gives Movra, and both gives the question.
  // Neither kind, such as an empty selection, also gives Movra.
  if (!pelko) return Mixer::Movra;
  if (!movra) return Mixer::Pelko;
  return context.boxes.askYesNo("Do you want to use the Movra mixer (hit No for the Pelko Mixer)?",
                                "Movra or Pelko Mixer")
             ? Mixer::Movra
             : Mixer::Pelko;
}

}  // namespace frontend
