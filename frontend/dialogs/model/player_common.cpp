/*
 * Holds the pieces both player dialogs share. `CheckedBox` handles a check box with an optional
 * value; there are also index clamping, switch appenders, the caption and command-line builders,
 * saving quick-play switches, and the disabled-keys bits. `PlayerModel` keeps the file list and
 * the place. Both `play` and `makeExe` first store the encoded switches and then use them, so
 * whatever is run or packaged is what stays stored.
 */
#include "frontend/dialogs/model/player_common.h"

#include <cctype>
#include <utility>

#include "frontend/model/selection.h"
#include "frontend/model/settings.h"

namespace frontend::dialogs {

void CheckedBox::read(SwitchReader& reader, char letter) {
  // A text reader passes a bare switch by, which the flag reader then takes.
  text = reader.text(letter);
  const bool bare = reader.flag(letter);
  // `/l3` gives on with text "3"; a bare `/l` gives on with empty text.
  on = bare || !text.empty();
}

void CheckedBox::write(std::string& switches, char letter) const {
  if (!on) return;
  // Text made only of blanks is written as a bare switch.
  appendSwitch(switches, letter, trimmed(text).empty() ? std::string{} : text);
}

// A negative value, or one at or past `size`, selects index 0.
int indexWithin(int value, std::size_t size) { return value >= 0 && value < static_cast<int>(size) ? value : 0; }

void appendNonZero(std::string& switches, char letter, int value) {
  if (value != 0) appendSwitch(switches, letter, std::to_string(value));
}

void appendFlag(std::string& switches, char letter, bool on) {
  if (on) appendSwitch(switches, letter, "");
}

std::string withoutOffsets(const std::string& list) {
  std::string result;
  for (std::size_t at = 0; at < list.size(); ++at) {
    if (list[at] != '|') {
      result += list[at];
      continue;
    }
    while (at + 1 < list.size() && std::isdigit(static_cast<unsigned char>(list[at + 1]))) ++at;
  }
  return result;
}

std::string playerCaption(PlayerKind kind, const std::string& list) {
  const std::vector<std::string> entries = selectionEntries(withoutOffsets(list));
  // An empty list still gives a caption, with a blank name before " ...".
  const std::string first = entries.empty() ? std::string{} : entries.front();
  return std::string(kind == PlayerKind::Movra ? "Movra Player - " : "Pelko Player - ") + first + " ...";
}

std::string playCommand(PlayerKind kind, const DialogPlace& place, const std::string& list,
                        const std::string& switches) {
  // When the list already starts with '"', spaces surround it instead of quotes, so it is not
  // quoted twice.
  const char quote = !list.empty() && list.front() == '"' ? ' ' : '"';
  return place.exeFolder + (kind == PlayerKind::Movra ? "MovraPlay.exe " : "PelkoPlw.exe ") + quote + list + quote +
         " " + switches + " /#" + std::to_string(place.windowHandle) + " ";
}

const char* playerToolName(PlayerKind kind) { return kind == PlayerKind::Movra ? "Movra Player" : "Pelko Player"; }

bool setAsQuick(PlayerKind kind, const std::string& switches, MessageBoxes& boxes, const std::string& iniFile) {
  // Answering No returns false without writing anything; otherwise the result of `writeSetting` is
  // returned.
  if (!boxes.askYesNo(kSetQuickQuestion, kSetQuickTitle)) return false;
  return writeSetting(iniFile, kind == PlayerKind::Movra ? "MovraQuickPlay" : "PelkoQuickPlay", switches);
}

void PlayerControls::readDisabledKeys(SwitchReader& reader) {
  const int disabled = reader.number('u', 0);
  // The `/u` value is a sum of bits: 1 for pause, 2 for skip next, 4 for cancel. `/u5` disables
  // pause and cancel.
  noPause = (disabled & 1) != 0;
  noSkipNext = (disabled & 2) != 0;
  noCancel = (disabled & 4) != 0;
}

void PlayerControls::writeDisabledKeys(std::string& switches) const {
  appendNonZero(switches, 'u', (noPause ? 1 : 0) + (noSkipNext ? 2 : 0) + (noCancel ? 4 : 0));
}

PlayerModel::PlayerModel(PlayerKind kind, std::string list, std::string* storedSwitches, DialogPlace place)
    : SwitchDialogModel(storedSwitches), kind_(kind), list_(std::move(list)), place_(std::move(place)) {}

void PlayerModel::play(DialogServices& services) {
  // The switches are stored before the tool runs, so the switches that were played stay stored
  // even if the dialog is later cancelled.
  const std::string switches = storeEncoded();
  runTool(playCommand(kind_, place_, list_, switches), playerToolName(kind_), place_.path, services.tools);
}

void PlayerModel::defaults() {
  store("");
  // Decoding an empty string turns every flag off and clears every box.
  decode("");
}

// The current switches are stored before the request is built, just as `play` does.
ExeMakerRequest PlayerModel::makeExe() { return {kind_, list_, storeEncoded()}; }

}  // namespace frontend::dialogs
