// The Movra player's dialog (MOVRAPLAY): its lists and check boxes, reading
// and writing its switch string, and its buttons. The dialog stays open
// while the player plays.
#pragma once

#include <array>
#include <string>

#include "frontend/dialogs/model/player_common.h"

namespace frontend::dialogs {

// The index is the remainder of `/d` below 100; index 0 means no full-screen switch, and then
// `encode` writes no `/d`.
inline constexpr std::array<const char*, 14> kMovraFullScreens{
    "Don't switch to full screen.", "320x200 full screen.", "320x240 full screen.", "320x400 full screen.",
    "400x300 full screen.",         "480x360 full screen.", "512x384 full screen.", "640x400 full screen.",
    "640x480 full screen.",         "800x600 full screen.", "960x720 full screen.", "1024x768 full screen.",
    "1152x852 full screen.",        "1280x1024 full screen."};
// The index is `/d` divided by 100. The order does not follow bit count: index 0 is 16 bits and
// index 3 is 8 bits.
inline constexpr std::array<const char*, 7> kMovraDepths{"at 16-bits",
                                                         "at 24-bits",
                                                         "at 32-bits",
                                                         "at 8-bits",
                                                         "at least high-color (16, 32, then 24)",
                                                         "try true-color (32, 24, then 16)",
                                                         "only true-color (32, then 24)"};
// The `/b` value is the index itself; a value outside the 11 entries reads as 0, automatic choice.
inline constexpr std::array<const char*, 11> kMovraBlits{"Choose blitting style automatically.",
                                                         "DirectDraw to primary surface (best quality, very fast)",
                                                         "DIB Section (best quality, most compatible)",
                                                         "DirectDraw YV12 overlay",
                                                         "DirectDraw YUY2 overlay",
                                                         "DirectDraw UYVY overlay",
                                                         "DirectDraw YV12 off-screen",
                                                         "DirectDraw YUY2 off-screen",
                                                         "DirectDraw UYVY off-screen",
                                                         "DirectDraw RGB video memory off-screen",
                                                         "DirectDraw RGB system memory off-screen"};
// The index is the remainder of `/a` below 100; `encode` adds 100 to it when grayscale is on.
inline constexpr std::array<const char*, 8> kMovraScalings{
    "As file was compressed",       "2x height doubled",           "2x height interlaced",
    "2x width doubled",             "2x width and height doubled", "2x width and height interlaced",
    "1x interlaced for slow machines", "Force no scaling"};
// The index is the remainder of `/i` below 100; `encode` adds 100 to it for on top.
inline constexpr std::array<const char*, 3> kMovraWindowStyles{"Title bar and border", "Thick border / no title bar",
                                                               "No title bar or border"};

// Adds the Movra-only settings to the shared player controls. Each field maps to one switch
// letter: statistics `q`, noThreadedIo `k`, noFillOnOpen `g`, clearOutside `r`, waveOut `z`, track
// `t`.
struct MovraPlayerControls : PlayerControls {
  bool statistics = false;
  bool noThreadedIo = false;
  bool noFillOnOpen = false;
  bool clearOutside = false;
  bool waveOut = false;
  int scaling = 0;  // list 537
  bool grayscale = false;
  std::string track;
  // The full-screen mode and the depth share the single `/d` number.
  int fullScreen = 0;  // list 509
  int depth = 0;       // list 510
  int blit = 0;        // list 511
};

class MovraPlayerModel final : public PlayerModel {
 public:
  // Decodes the switches that `opened()` returns.
  MovraPlayerModel(std::string list, std::string* storedSwitches, DialogPlace place);

  MovraPlayerControls controls;  // windowStyle indexes kMovraWindowStyles

  void decode(const std::string& stored) override;
  std::string encode() const override;

  // The depth list has effect only alongside a full-screen mode, since `encode` drops the depth
  // when the mode is 0.
  bool depthEnabled() const { return controls.fullScreen != 0; }
};

}  // namespace frontend::dialogs
