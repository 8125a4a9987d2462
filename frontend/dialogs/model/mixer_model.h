// The sound mixers' dialogs (MOVRAMIX and PELKOMIX): a video and a sound
// from the selection, their controls, reading and writing their switch
// strings, and their buttons. The Pelko mixer differs in its file type,
// texts, output kind and the way it writes the level.
#pragma once

#include <string>

#include "frontend/dialogs/model/dialog_common.h"
#include "frontend/dialogs/model/switch_dialog_model.h"

namespace frontend::dialogs {

enum class MixerKind { Movra, Pelko };

struct MixerControls {
  bool overwrite = false;
  bool loop = false;
  std::string level;
  bool movraAudio = false;  // "Use Movra Audio compression", the Pelko mixer only
  std::string track;
  std::string forceRate;
  std::string startFrame;
  std::string outputRate;
  ExclusiveGroup outputFormat;  // the sound formats
  std::string overrideRate;
  std::string inputStart, inputEnd;
  std::string inputTrack;
  std::string skipBytes;
  ExclusiveGroup treatAs;  // "Treat as 8-bit/mono" .. "Treat as 16-bit/stereo", "Mix as non-sound"
};

inline constexpr const char* kSoundNote = "Enter \"-\" to remove the existing sound track (without mixing new audio).";

class MixerModel final : public SwitchDialogModel {
 public:
  MixerModel(MixerKind kind, std::string* storedSwitches, DialogPlace place);

  // The first entry is the video, the second the sound; swapped when only
  // the second is of the mixer's type. False when the dialog does not open.
  bool open(const std::string& selection, DialogServices& services);

  MixerControls controls;
  std::string sound;   // box 500; "-" removes the video's sound track
  std::string output;

  void decode(const std::string& stored) override;
  std::string encode() const override;

  MixerKind kind() const { return kind_; }
  const std::string& video() const { return video_; }
  std::string caption() const;
  std::string trackLabel() const;

  void browseSound(FileChoosers& choosers);
  void browseOutput(FileChoosers& choosers);

  // The buttons. Run and batch check first and stay open (false) on a
  // refusal. The video is examined again when they run: one inside a
  // self-playing program goes as "name|offset".
  bool run(DialogServices& services);
  bool sendBatch(DialogServices& services);
  void defaults();

 private:
  bool check(MessageBoxes& boxes) const;
  std::string videoArgument(MessageBoxes& boxes) const;
  std::string target() const;
  int outputKind() const;

  MixerKind kind_;
  DialogPlace place_;
  std::string video_;
};

}  // namespace frontend::dialogs
