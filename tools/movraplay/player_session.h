// One run of the player: the decoding thread, the window, and what the run
// came to.
#pragma once

#include <functional>
#include <iosfwd>

#include "tools/movraplay/movie_decoder.h"
#include "tools/movraplay/player_plan.h"
#include "tools/movraplay/player_window.h"

namespace zet::play {

struct PlayerHooks {
  SoundOutputFactory sound;                     // null: no sound at all
  std::function<void(const ShownFrame&)> shown;  // each picture as it is painted
  std::function<void(PlayerWindow&)> started;    // the window, once shown
};

// True when the running application's windows can be seen (not offscreen):
// only then are messages shown in boxes.
bool onRealDisplay();

// Plays the plan's list in a window of the running QApplication and returns
// the exit status: 0 when the list ended or the user stopped, 1 when a movie
// did not open. The summary (/s) goes to `summary`.
int playMovies(const PlayerPlan& plan, const PlayerHooks& hooks, std::ostream& summary);

}  // namespace zet::play
