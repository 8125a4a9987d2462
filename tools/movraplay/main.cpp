// movraplay: the front end's Movra player.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "sound_output/alsa_sound_output.h"
#include "tools/common/exit_status.h"
#include "tools/common/tool_main.h"
#include "tools/movraplay/player_help.h"
#include "tools/movraplay/player_plan.h"
#include "tools/movraplay/player_session.h"

namespace {

// Any one of the three variables being non-empty counts as a display.
bool displayPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

int play(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto planned = zet::play::planPlayer(arguments, zet::play::storedQuickPlaySwitches());
  if (const auto* error = std::get_if<std::string>(&planned)) {
    std::cerr << "movraplay: " << *error << "\n" << zet::play::kPlayerHelp;
    return zet::tool::kUsage;
  }
  const zet::play::PlayerPlan& plan = std::get<zet::play::PlayerPlan>(planned);
  // The version request is answered before help and before any display check.
  if (plan.version) {
    std::cout << "movraplay " << ZET_VERSION << '\n';
    return zet::tool::kFinished;
  }
  // Help goes to standard output unless the front end started the player and a display exists; in
  // that case it is shown after QApplication is made.
  if (plan.help && !(plan.owner && displayPresent())) {
    std::cout << zet::play::kPlayerHelp;
    return zet::tool::kFinished;
  }
  // Checked before QApplication is constructed, so a missing display ends with this message and
  // kFailed.
  if (!displayPresent()) {
    std::cerr << "movraplay: no display to play on (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)\n";
    return zet::tool::kFailed;
  }
  QApplication application(argc, argv);
  if (plan.help) {
    // Started by the front end's "List..." button: the list in a window
    // when one can be seen.
    if (zet::play::onRealDisplay()) {
      QMessageBox::information(nullptr, "Movra Player", zet::play::kPlayerHelp);
    } else {
      std::cout << zet::play::kPlayerHelp;
    }
    return zet::tool::kFinished;
  }
  zet::sound::silenceAlsaErrors();
  zet::play::PlayerHooks hooks;
  // The factory makes a fresh ALSA output each time it is called.
  hooks.sound = [] { return std::make_unique<zet::sound::AlsaSoundOutput>(); };
  return zet::play::playMovies(plan, hooks, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movraplay", [&] { return play(argc, argv); });
}
