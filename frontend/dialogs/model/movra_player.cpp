/*
 * Maps the Movra player dialog's controls to and from its switch string. The constructor decodes
 * `opened()`. `decode` and `encode` use the same letters in the same order. Several list choices
 * share one number: `/i` holds on-top and the window style, `/a` holds grayscale and the scaling,
 * and `/d` holds the full-screen mode and the depth. Every list index goes through `indexWithin`,
 * so an out-of-range value selects the first entry.
 */
#include "frontend/dialogs/model/movra_player.h"

#include <utility>

namespace frontend::dialogs {

MovraPlayerModel::MovraPlayerModel(std::string list, std::string* storedSwitches, DialogPlace place)
    : PlayerModel(PlayerKind::Movra, std::move(list), storedSwitches, std::move(place)) {
  decode(opened());
}

void MovraPlayerModel::decode(const std::string& stored) {
  SwitchReader reader(stored);
  MovraPlayerControls& c = controls;
  // Loop and frame rate are check boxes that may carry a value; `CheckedBox::read` accepts either
  // a bare switch or one with text.
  c.loop.read(reader, 'l');
  c.frameRate.read(reader, 'f');
  c.summary = reader.flag('s');
  c.statistics = reader.flag('q');
  c.noSkip = reader.flag('n');
  c.noPauseOnFocus = reader.flag('j');
  c.preload = reader.flag('p');
  c.noThreadedIo = reader.flag('k');
  c.noFillOnOpen = reader.flag('g');
  c.clearOutside = reader.flag('r');
  c.hideCursor = reader.flag('c');
  c.waveOut = reader.flag('z');
  const int style = reader.number('i', 0);
  // For example, `/i102` sets on top and selects window style 2, "No title bar or border".
  c.onTop = style / 100 != 0;
  c.windowStyle = indexWithin(style % 100, kMovraWindowStyles.size());
  c.left = reader.text('x');
  c.top = reader.text('y');
  c.width = reader.text('w');
  const int scaling = reader.number('a', 0);
  // Values of 100 and up mean grayscale; the remainder picks the scaling entry.
  c.grayscale = scaling > 99;
  c.scaling = indexWithin(scaling % 100, kMovraScalings.size());
  c.height = reader.text('h');
  c.readAhead = reader.text('e');
  c.readSpeed = reader.text('m');
  c.track = reader.text('t');
  c.readDisabledKeys(reader);
  const int fullScreen = reader.number('d', 0);
  // The remainder picks the mode and the hundreds pick the depth. `/d308` gives "640x480 full
  // screen." "at 8-bits".
  c.fullScreen = indexWithin(fullScreen % 100, kMovraFullScreens.size());
  c.depth = indexWithin(fullScreen / 100, kMovraDepths.size());
  c.blit = indexWithin(reader.number('b', 0), kMovraBlits.size());
}

std::string MovraPlayerModel::encode() const {
  const MovraPlayerControls& c = controls;
  std::string switches;
  c.loop.write(switches, 'l');
  c.frameRate.write(switches, 'f');
  appendFlag(switches, 's', c.summary);
  appendFlag(switches, 'q', c.statistics);
  appendFlag(switches, 'n', c.noSkip);
  appendFlag(switches, 'j', c.noPauseOnFocus);
  appendFlag(switches, 'p', c.preload);
  appendFlag(switches, 'k', c.noThreadedIo);
  appendFlag(switches, 'g', c.noFillOnOpen);
  appendFlag(switches, 'r', c.clearOutside);
  appendFlag(switches, 'c', c.hideCursor);
  appendFlag(switches, 'z', c.waveOut);
  // A zero sum writes nothing, which decodes back to the same zeros.
  appendNonZero(switches, 'i', c.windowStyle + (c.onTop ? 100 : 0));
  appendBoxSwitch(switches, 'x', c.left);
  appendBoxSwitch(switches, 'y', c.top);
  appendBoxSwitch(switches, 'w', c.width);
  appendNonZero(switches, 'a', c.scaling + (c.grayscale ? 100 : 0));
  appendBoxSwitch(switches, 'h', c.height);
  appendBoxSwitch(switches, 'e', c.readAhead);
  appendBoxSwitch(switches, 'm', c.readSpeed);
  appendBoxSwitch(switches, 't', c.track);
  c.writeDisabledKeys(switches);
  // With full screen off, `/d` is left out entirely, so any depth choice is dropped along with it.
  if (c.fullScreen != 0) appendSwitch(switches, 'd', std::to_string(c.fullScreen + 100 * c.depth));
  appendNonZero(switches, 'b', c.blit);
  return switches;
}

}  // namespace frontend::dialogs
