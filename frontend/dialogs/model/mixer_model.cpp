/*
 * Backs both mixer dialogs with one class, with a MixerTexts entry choosing texts, file type,
 * output kind and programs by kind. open checks the selection, puts the video first, replaces
 * entries by detected sequences, derives the output name and reads stored switches into the
 * controls through decode. encode turns the controls back into switches. run and sendBatch check
 * the names, store the encoded switches and build a command line or batch job from the video
 * argument, sound, target and switches. defaults stores and decodes the kind's default string.
 */
#include "frontend/dialogs/model/mixer_model.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/dialogs/model/output_extension.h"
#include "frontend/model/file_type.h"
#include "frontend/model/numbered_sequence.h"
#include "frontend/model/output_name.h"
#include "frontend/model/selection.h"

namespace frontend::dialogs {
namespace {

// What tells the two mixers apart.
struct MixerTexts {
  // Compared with the detected file type to recognise the video; outputKind feeds
  // defaultOutputName and the save chooser.
  int fileType;
  int outputKind;
  const char* extension;
  // program is started from the program folder; batchProgram names the tool in a batch job.
  const char* program;
  const char* batchProgram;
  const char* toolName;
  const char* captionStart;
  const char* tooMany;
  const char* noVideo;
  const char* noNames;
  const char* chooseOutput;
  const char* trackLabel;
};

constexpr MixerTexts kMovraTexts{
    kMovraFile,
    0,
    ".mvr",
    "MovraMix.EXE",
    "MovraMix",
    "Movra Mixer",
    "Movra Audio Mixer - ",
    "You have selected too many files - highlight just a Movra file and/or a sound file.",
    "You didn't select a Movra or Pelko file to mix.",
    "No input sound filename and/or output Movra filename chosen.",
    "Choose the output Movra filename...",
    "Mix into what Movra track number (replaces existing track data):",
};

constexpr MixerTexts kPelkoTexts{
    kPelkoFile,
    1,
    ".plk",
    "PelkoMix.EXE",
    "PelkoMix",
    "Pelko Mixer",
    "Pelko Audio Mixer - ",
    "You have selected too many files - highlight just a Pelko file and/or a sound file.",
    "You didn't select a Pelko file to mix from.",
    "No input sound filename and/or output Pelko filename chosen.",
    "Choose the output Pelko filename...",
    "Mix into what track number (1 to 7 - replaces existing track):",
};

// Any kind other than Pelko gets the Movra texts.
const MixerTexts& textsOf(MixerKind kind) { return kind == MixerKind::Pelko ? kPelkoTexts : kMovraTexts; }

// The Pelko mixer always writes its level; with Movra audio compression it
// carries 100 more.
constexpr int kMovraAudioLevel = 100;
constexpr int kDefaultLevel = 4;
// Equals kMovraAudioLevel plus kDefaultLevel, so decode reads it as level 4 with Movra audio on.
constexpr const char* kPelkoDefaults = "/l104";

}  // namespace

MixerModel::MixerModel(MixerKind kind, std::string* storedSwitches, DialogPlace place)
    : SwitchDialogModel(storedSwitches), kind_(kind), place_(std::move(place)) {}

bool MixerModel::open(const std::string& selection, DialogServices& services) {
  MessageBoxes& boxes = services.tools.boxes;
  const FileProbe& files = services.files;
  const MixerTexts& texts = textsOf(kind_);
  std::vector<std::string> entries = selectionEntries(selection);
  if (entries.empty()) {
    boxes.notice(kNothingHighlighted);
    return false;
  }
  // More than a video and a sound is refused before any file is examined.
  if (entries.size() > 2) {
    boxes.notice(texts.tooMany);
    return false;
  }
  if (refuseNamesWithQuotes(entries, boxes)) return false;
  const auto isVideo = [&](const std::string& name) {
    return detectFileType(nameInFolder(place_.path, name), true, boxes).type == texts.fileType;
  };
  // When the first entry is not of the mixer's type the second must be, and they swap: "song.wav
  // movie.mvr" becomes video movie.mvr, sound song.wav. A single entry that is not a video is
  // refused.
  if (!isVideo(entries[0])) {
    if (entries.size() < 2 || !isVideo(entries[1])) {
      boxes.notice(texts.noVideo);
      return false;
    }
    std::swap(entries[0], entries[1]);
  }
  for (std::string& entry : entries) entry = detectSequence(entry, files, boxes).value_or(entry);
  video_ = entries[0];
  // With one entry the sound box starts empty.
  sound = entries.size() > 1 ? entries[1] : std::string{};
  output = defaultOutputName(video_, texts.outputKind);
  decode(opened());
  return true;
}

std::string MixerModel::caption() const { return textsOf(kind_).captionStart + video_ + " ..."; }

std::string MixerModel::trackLabel() const { return textsOf(kind_).trackLabel; }

int MixerModel::outputKind() const { return textsOf(kind_).outputKind; }

void MixerModel::decode(const std::string& stored) {
  SwitchReader reader(stored);
  MixerControls c;
  c.overwrite = reader.flag('o');
  c.loop = reader.flag('p');
  if (kind_ == MixerKind::Pelko) {
    // The hundreds carry the Movra audio flag: /l112 gives flag on and level "12", /l7 gives flag
    // off and "7", and a missing /l reads as 104.
    const int level = reader.number('l', kMovraAudioLevel + kDefaultLevel);
    c.movraAudio = level / kMovraAudioLevel != 0;
    c.level = std::to_string(level % kMovraAudioLevel);
  } else {
    // The Movra level stays as typed, "4" when absent.
    c.level = reader.text('l', "4");
  }
  c.track = reader.text('t');
  c.forceRate = reader.text('f');
  c.startFrame = reader.text('n');
  c.outputRate = reader.text('r');
  const int bits = reader.number('b', 0);
  // The sound format comes from /b bits and /c channels together.
  c.outputFormat.choose(soundFormatOf(bits, reader.number('c', 0)));
  c.overrideRate = reader.text('d');
  c.inputStart = reader.text('s');
  c.inputEnd = reader.text('e');
  c.inputTrack = reader.text('i');
  c.skipBytes = reader.text('k');
  const int treatAs = reader.number('y', 0);
  // /y1 to /y5 choose entries 0 to 4; any other value leaves none chosen.
  if (treatAs >= 1 && treatAs <= 5) c.treatAs.choose(treatAs - 1);
  // Replaced whole, so no control keeps a value from before.
  controls = std::move(c);
}

std::string MixerModel::encode() const {
  const MixerControls& c = controls;
  std::string s;
  if (c.overwrite) appendSwitch(s, 'o', "");
  if (c.loop) appendSwitch(s, 'p', "");
  if (kind_ == MixerKind::Pelko) {
    const std::string box = trimmed(c.level);
    // Blank means level 4 and text that is not a number gives 0; "6" with Movra audio writes
    // /l106. The Pelko mixer writes /l every time.
    const int level = box.empty() ? kDefaultLevel : std::atoi(box.c_str());
    appendSwitch(s, 'l', std::to_string(level + (c.movraAudio ? kMovraAudioLevel : 0)));
  } else {
    appendBoxSwitch(s, 'l', c.level);
  }
  appendBoxSwitch(s, 't', c.track);
  appendBoxSwitch(s, 'f', c.forceRate);
  appendBoxSwitch(s, 'n', c.startFrame);
  appendBoxSwitch(s, 'r', c.outputRate);
  appendSoundFormat(s, c.outputFormat.chosen());
  appendBoxSwitch(s, 'd', c.overrideRate);
  appendBoxSwitch(s, 's', c.inputStart);
  appendBoxSwitch(s, 'e', c.inputEnd);
  appendBoxSwitch(s, 'i', c.inputTrack);
  appendBoxSwitch(s, 'k', c.skipBytes);
  // The inverse of decode: entry index plus one.
  if (c.treatAs.chosen() != ExclusiveGroup::kNone) appendSwitch(s, 'y', std::to_string(c.treatAs.chosen() + 1));
  return s;
}

void MixerModel::browseSound(FileChoosers& choosers) {
  choosers.chooseOpenNames(sound, 3, false, "Choose the input sound filename...", place_.path);
}

void MixerModel::browseOutput(FileChoosers& choosers) {
  // The chooser gets the name without its extension, and output changes only when a name is
  // confirmed.
  std::string name = withoutExtension(output);
  if (choosers.chooseSaveName(name, outputKind(), textsOf(kind_).chooseOutput, place_.path)) output = name;
}

bool MixerModel::check(MessageBoxes& boxes) const {
  // Both names must be filled in and each must pass nameIsWritable; the first failure is shown and
  // the dialog stays open.
  if (trimmed(sound).empty() || trimmed(output).empty()) {
    boxes.notice(textsOf(kind_).noNames);
    return false;
  }
  for (const std::string* name : {&sound, &output}) {
    if (nameIsWritable(*name)) continue;
    boxes.notice(nameRefusal(*name));
    return false;
  }
  return true;
}

// The file may have changed while the dialog was open, so its type is
// taken again; a self-playing program's movie is read from its offset.
std::string MixerModel::videoArgument(MessageBoxes& boxes) const {
  const DetectedType detected = detectFileType(nameInFolder(place_.path, video_), true, boxes);
  // A plain file goes by its name alone; "clip.exe" with offset 4096 goes as "clip.exe|4096".
  if (detected.embeddedOffset == 0) return video_;
  return video_ + "|" + std::to_string(detected.embeddedOffset);
}

// The kind's extension is added only when the output name has none.
std::string MixerModel::target() const { return withExtensionWhenNone(output, textsOf(kind_).extension); }

bool MixerModel::run(DialogServices& services) {
  if (!check(services.tools.boxes)) return false;
  // Stored before the tool starts, so the switches are kept for the next opening.
  const std::string switches = storeEncoded();
  const MixerTexts& texts = textsOf(kind_);
  // Quoted video, sound and target, then the switches, then /# with the window handle.
  const std::string commandLine = place_.exeFolder + texts.program + " \"" + videoArgument(services.tools.boxes) +
                                  "\" \"" + sound + "\" \"" + target() + "\" " + switches + " /#" +
                                  std::to_string(place_.windowHandle);
  runTool(commandLine, texts.toolName, place_.path, services.tools);
  return true;
}

bool MixerModel::sendBatch(DialogServices& services) {
  MessageBoxes& boxes = services.tools.boxes;
  if (!check(boxes)) return false;
  const std::string switches = storeEncoded();
  // The same arguments as run, without the window handle, go to the batch editor as one job.
  services.batchEditor.sendJob({batchText({textsOf(kind_).batchProgram, quotedIfBlank(videoArgument(boxes)),
                                           quotedIfBlank(sound), quotedIfBlank(target()), switches})});
  return true;
}

void MixerModel::defaults() {
  // Movra's default is the empty string, which decode reads as level "4" with every other control
  // blank.
  const std::string stored = kind_ == MixerKind::Pelko ? kPelkoDefaults : "";
  store(stored);
  decode(stored);
}

}  // namespace frontend::dialogs
