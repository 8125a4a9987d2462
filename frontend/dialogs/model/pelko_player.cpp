/*
 * Maps the Pelko player dialog's controls to and from its switch string. The constructor decodes
 * `opened()`. `decode` and `encode` use the same letters. `/i` packs hide-cursor in the thousands,
 * on-top in the hundreds, and a window style code below that; `kStyleValues` and `styleOf` convert
 * between that code and the list index. `/v` packs the blit index in its low seven bits, with the
 * zoom and no-acceleration in the 128 and 256 bits.
 */
#include "frontend/dialogs/model/pelko_player.h"

#include <utility>

namespace frontend::dialogs {
namespace {

// The /i value of each window style, in the list's order.
constexpr std::array<int, 4> kStyleValues{0, 3, 2, 4};

// "No blit acceleration" sets both bits, which no zoom index reaches.
constexpr int kNoAcceleration = 384;

int styleOf(int value) {
  // Index 0 is skipped because its value 0 is also the fallback, so an unknown code such as 1
  // selects the first style.
  for (std::size_t index = 1; index < kStyleValues.size(); ++index) {
    if (kStyleValues[index] == value) return static_cast<int>(index);
  }
  return 0;
}

}  // namespace

PelkoPlayerModel::PelkoPlayerModel(std::string list, std::string* storedSwitches, DialogPlace place)
    : PlayerModel(PlayerKind::Pelko, std::move(list), storedSwitches, std::move(place)) {
  decode(opened());
}

void PelkoPlayerModel::decode(const std::string& stored) {
  SwitchReader reader(stored);
  PelkoPlayerControls& c = controls;
  c.loop.read(reader, 'l');
  c.frameRate.read(reader, 'f');
  c.summary = reader.flag('s');
  c.frameNumbers = reader.flag('q');
  c.noSkip = reader.flag('n');
  c.noPauseOnFocus = reader.flag('j');
  c.directSound = reader.flag('z');
  c.soundOnly = reader.flag('o');
  c.preload = reader.flag('p');
  c.fillOnOpen = reader.flag('g');
  const int style = reader.number('i', 0);
  c.hideCursor = style / 1000 != 0;
  c.onTop = style % 1000 / 100 != 0;
  // For example, `/i1102` sets hide cursor and on top, and code 2 selects index 2, "Thin border /
  // no title bar".
  c.windowStyle = styleOf(style % 100);
  c.left = reader.text('x');
  c.top = reader.text('y');
  c.width = reader.text('w');
  c.height = reader.text('h');
  c.readAhead = reader.text('e');
  c.readSpeed = reader.text('m');
  c.tracks = reader.text('t');
  c.readDisabledKeys(reader);
  c.resolution = indexWithin(reader.number('d', 0), kPelkoResolutions.size());
  c.palette = indexWithin(reader.number('r', 0), kPelkoPalettes.size());
  c.heightScale = indexWithin(reader.number('a', 0), kPelkoHeightScales.size());
  const int blitting = reader.number('v', 0);
  // `/v131` gives blit 3 and zoom 1, "Interlaced pixels". `/v388` has both 128 and 256 set, so it
  // gives blit 4 with no acceleration and zoom 0.
  c.blit = indexWithin(blitting & 127, kPelkoBlits.size());
  c.noAcceleration = (blitting & kNoAcceleration) == kNoAcceleration;
  c.zoom = c.noAcceleration ? 0 : indexWithin((blitting & kNoAcceleration) / 128, kPelkoZooms.size());
}

std::string PelkoPlayerModel::encode() const {
  const PelkoPlayerControls& c = controls;
  std::string switches;
  c.loop.write(switches, 'l');
  c.frameRate.write(switches, 'f');
  appendFlag(switches, 's', c.summary);
  appendFlag(switches, 'q', c.frameNumbers);
  appendFlag(switches, 'n', c.noSkip);
  appendFlag(switches, 'j', c.noPauseOnFocus);
  appendFlag(switches, 'z', c.directSound);
  appendFlag(switches, 'o', c.soundOnly);
  appendFlag(switches, 'p', c.preload);
  appendFlag(switches, 'g', c.fillOnOpen);
  appendNonZero(switches, 'i',
                kStyleValues[static_cast<std::size_t>(c.windowStyle)] + (c.onTop ? 100 : 0) +
                    (c.hideCursor ? 1000 : 0));
  appendBoxSwitch(switches, 'x', c.left);
  appendBoxSwitch(switches, 'y', c.top);
  appendBoxSwitch(switches, 'w', c.width);
  appendBoxSwitch(switches, 'h', c.height);
  appendBoxSwitch(switches, 'e', c.readAhead);
  appendBoxSwitch(switches, 'm', c.readSpeed);
  appendBoxSwitch(switches, 't', c.tracks);
  c.writeDisabledKeys(switches);
  appendNonZero(switches, 'd', c.resolution);
  appendNonZero(switches, 'r', c.palette);
  appendNonZero(switches, 'a', c.heightScale);
  // The acceleration bits are OR-ed in: with them a zoom index would read
  // back as no acceleration anyway, so the zoom is not added on top.
  appendNonZero(switches, 'v', c.blit | (c.zoom * 128) | (c.noAcceleration ? kNoAcceleration : 0));
  return switches;
}

}  // namespace frontend::dialogs
