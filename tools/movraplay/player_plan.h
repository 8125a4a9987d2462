// The player's command line turned into what it does: the movies in order
// and every knob of the reader, the clock and the window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zetutil/movra/reader/reader_options.h"

namespace zet::play {

struct PlayedMovie {
  std::string name;
  std::optional<std::uint64_t> offset;  // "NAME|OFFSET": the movie starts there
};

enum class Pace {
  Sound,      // the sound track's played position, else the movie's rate
  FixedRate,  // /fR: R frames per second, without sound
  Fastest,    // /f alone: every frame as soon as it is decoded, without sound
};

enum class WindowStyle { TitleAndBorder = 0, BorderOnly = 1, Bare = 2 };

struct PlayerPlan {
  std::vector<PlayedMovie> movies;
  int passes = 1;  // 0: the list again and again until stopped
  Pace pace = Pace::Sound;
  std::int32_t rateNum = 0;  // Pace::FixedRate
  std::int32_t rateDen = 1;
  bool summary = false;
  bool captionFigures = false;
  bool showEveryFrame = false;
  bool playWithoutFocus = false;

  MovraReaderOptions reader;
  std::uint32_t openFlags = 0;  // scale mode, grey, no initial fill
  std::optional<std::uint32_t> trackId;

  WindowStyle windowStyle = WindowStyle::TitleAndBorder;
  bool alwaysOnTop = false;
  std::optional<int> x, y;
  // Positive: pixels; negative: the picture scaled by the magnitude, -1 as
  // large as the screen allows with the aspect kept.
  std::optional<int> width, height;
  bool fullScreen = false;
  bool blackOutside = false;
  bool hidePointer = false;
  bool pauseDisabled = false;
  bool skipDisabled = false;
  bool stopDisabled = false;

  std::optional<std::int64_t> owner;
  bool help = false;
  bool version = false;
};

// The plan, or the usage error to print (exit 2). `quickPlaySwitches` is
// what the settings hold for a quick play; it is read only when the line has
// "/!", and comes before the line's own switches, which win.
std::variant<PlayerPlan, std::string> planPlayer(std::span<const std::string> arguments,
                                                 const std::string& quickPlaySwitches);

// The settings' quick-play switches (section "Zet Video Tools", key
// MovraQuickPlay of the shared settings file).
std::string storedQuickPlaySwitches();

}  // namespace zet::play
