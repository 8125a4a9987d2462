// The Pelko player's dialog (PLKPLAY): its lists and check boxes, reading
// and writing its switch string, and its buttons, which behave as the Movra
// player's.
#pragma once

#include <array>
#include <string>

#include "frontend/dialogs/model/player_common.h"

namespace frontend::dialogs {

inline constexpr std::array<const char*, 5> kPelkoResolutions{"Current", "640x400", "640x480", "800x600", "1024x768"};
inline constexpr std::array<const char*, 5> kPelkoBlits{"Choose automatically", "320x240 DispDIB", "320x200 DispDIB",
                                                        "Standard DIBs", "DIBSection or WinG"};
inline constexpr std::array<const char*, 3> kPelkoPalettes{"Remap if necessary", "Remap to system", "Never remap"};
inline constexpr std::array<const char*, 3> kPelkoZooms{"Doubled pixels", "Interlaced pixels", "Smoothed pixels"};
inline constexpr std::array<const char*, 4> kPelkoHeightScales{"As compressed", "Height interlaced", "Height doubled",
                                                               "Force no scaling"};
inline constexpr std::array<const char*, 4> kPelkoWindowStyles{
    "Title bar and border", "Thick border / no title bar", "Thin border / no title bar", "No title bar or border"};

struct PelkoPlayerControls : PlayerControls {
  bool frameNumbers = false;
  bool directSound = false;
  bool soundOnly = false;
  bool fillOnOpen = false;
  std::string tracks;
  int resolution = 0;   // list 509
  int palette = 0;      // list 532
  int heightScale = 0;  // list 537
  int blit = 0;         // list 511
  int zoom = 0;         // list 533
  bool noAcceleration = false;
};

class PelkoPlayerModel final : public PlayerModel {
 public:
  PelkoPlayerModel(std::string list, std::string* storedSwitches, DialogPlace place);

  PelkoPlayerControls controls;  // windowStyle indexes kPelkoWindowStyles

  void decode(const std::string& stored) override;
  std::string encode() const override;
};

}  // namespace frontend::dialogs
