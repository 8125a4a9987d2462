// What the two player dialogs (MOVRAPLAY and PLKPLAY) share: the check box
// that carries a text box, the controls both have, the caption, the "&Play"
// command line, "Set as Q&uick", what "Make &EXE" hands to the exe maker, and
// the model behind the buttons.
#pragma once

#include <string>

#include "frontend/dialogs/model/dialog_common.h"
#include "frontend/dialogs/model/switch_dialog_model.h"

namespace frontend::dialogs {

enum class PlayerKind { Movra, Pelko };

// "Loop the playback" and "Use this frame rate": the box is enabled while the
// check box is on.
struct CheckedBox {
  bool on = false;
  std::string text;

  // Checked when the switch is present or its text is not empty.
  void read(SwitchReader& reader, char letter);
  // Checked: the letter with the box's text, or the letter alone when the
  // box is empty.
  void write(std::string& switches, char letter) const;
};

// A list index read from a switch; one outside the list chooses the first.
int indexWithin(int value, std::size_t size);
// The letter with the number, nothing when it is 0.
void appendNonZero(std::string& switches, char letter, int value);
void appendFlag(std::string& switches, char letter, bool on);

// The list of names without the "|" and digits after a name (offsets of
// videos inside self-playing programs).
std::string withoutOffsets(const std::string& list);

// "Movra Player - %s ..." with the first name of the list.
std::string playerCaption(PlayerKind kind, const std::string& list);

// "%sMovraPlay.exe %c%s%c %s /#%i ": the list goes in double quotes unless it
// already starts with one (then a blank stands on each side).
std::string playCommand(PlayerKind kind, const DialogPlace& place, const std::string& list,
                        const std::string& switches);
const char* playerToolName(PlayerKind kind);

inline constexpr const char* kSetQuickQuestion =
    "Do you want to use the current settings as the quick play (Explorer double-click) settings?";
inline constexpr const char* kSetQuickTitle = "Set the quick options...";

// Asks, and on Yes writes `switches` as the kind's quick-play key of
// `iniFile`. True when written.
bool setAsQuick(PlayerKind kind, const std::string& switches, MessageBoxes& boxes, const std::string& iniFile);

// What "Make &EXE" opens the exe maker with.
struct ExeMakerRequest {
  PlayerKind kind = PlayerKind::Movra;
  std::string list;
  std::string switches;
};

// The controls both players have.
struct PlayerControls {
  CheckedBox loop;       // box 501
  CheckedBox frameRate;  // box 503
  bool summary = false;
  bool noSkip = false;
  bool noPauseOnFocus = false;
  bool preload = false;
  int windowStyle = 0;
  bool onTop = false;
  bool hideCursor = false;
  std::string left, top, width, height;
  std::string readAhead, readSpeed;
  bool noPause = false, noSkipNext = false, noCancel = false;  // " Dis&able: "

  // " Dis&able: " as the bits of " /u": pause 1, skip to next 2, cancel 4.
  void readDisabledKeys(SwitchReader& reader);
  void writeDisabledKeys(std::string& switches) const;
};

// A player dialog's model: what it was opened with and its buttons; each
// player reads and writes its own switches.
class PlayerModel : public SwitchDialogModel {
 public:
  PlayerModel(const PlayerModel&) = delete;
  PlayerModel& operator=(const PlayerModel&) = delete;

  std::string caption() const { return playerCaption(kind_, list_); }

  // "&Play": stores the switches and starts the player; the dialog stays open.
  void play(DialogServices& services);
  // Nothing stored, and every control (the window style too) as an empty
  // string reads.
  void defaults();
  bool setAsQuick(MessageBoxes& boxes, const std::string& iniFile) const {
    return dialogs::setAsQuick(kind_, encode(), boxes, iniFile);
  }
  // "Make &EXE": stores the switches and gives what the exe maker opens with.
  ExeMakerRequest makeExe();

 protected:
  // `list` is the quoted names advanced play gives.
  PlayerModel(PlayerKind kind, std::string list, std::string* storedSwitches, DialogPlace place);

 private:
  PlayerKind kind_;
  std::string list_;
  DialogPlace place_;
};

}  // namespace frontend::dialogs
