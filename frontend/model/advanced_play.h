// Advanced play (button 159, or a file named on the command line) and the
// mixer choice (button 157): both look at every selected file, self-playing
// executables included.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frontend/model/launch_context.h"
#include "frontend/model/settings.h"

namespace frontend {

inline constexpr const char* kMixedPlayers =
    "To play multiple files at once, highlight all Movra files or all Pelko files.";
inline constexpr const char* kOnlyMovraOrPelkoPlayback =
    "Advanced playback options are only available for Movra and Pelko files.";

// What the advanced player dialog opens with.
struct PlayerRequest {
  int type = 0;      // kMovraFile or kPelkoFile
  std::string list;  // the quoted names, "name|offset" for a movie inside an executable
  bool embedded = false;  // the last file was a self-playing executable
  std::string embeddedSwitches;
};

// Null when nothing is to be opened (the reason shown, if any).
std::optional<PlayerRequest> advancedPlay(const std::string& selection, LaunchContext& context);

// Opens the player dialog through `openDialog`. For a self-playing file the
// player's stored switches are its compiled-in ones while the dialog is
// open, and what they were afterwards, so nothing changed there is kept.
void openPlayerDialog(const PlayerRequest& request, Settings& settings, const std::function<void()>& openDialog);

enum class Mixer { Movra, Pelko };
// The Pelko mixer for older-format files only, a question when both kinds
// are selected, the Movra mixer otherwise.
Mixer chooseMixer(const std::string& selection, LaunchContext& context);

}  // namespace frontend
