/*
 * Holds the converter dialog's state. open picks either one input, which may be its numbered
 * sequence, or a batch of inputs. decode turns a stored switch string into ConverterControls and
 * encode turns them back. The output type and the video, audio and 256-colour boxes adjust each
 * other, and every change that can alter the output kind calls recomputeOutput, which rewrites the
 * proposed output name outside batch mode. run builds one MovraConv command line, while sendBatch
 * builds one batch text per input.
 */
#include "frontend/dialogs/model/converter_model.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "frontend/dialogs/model/output_extension.h"
#include "frontend/model/numbered_sequence.h"
#include "frontend/model/output_name.h"
#include "frontend/model/selection.h"

namespace frontend::dialogs {
namespace {

// The kinds passed to defaultOutputName; outputKind falls back to one of them when no type is
// chosen.
constexpr int kAviKind = 3;
constexpr int kWavKind = 4;

// Types from Flc to Png in the enum's order; chooseOutputType forces video on and audio off for
// each of them.
bool fromFlcOn(OutputType type) { return type >= OutputType::Flc; }
// Types whose output needs a palette; choosing one turns the 256-colour box on.
bool paletteType(OutputType type) { return type == OutputType::Flc || type == OutputType::Gif; }

// Drops a "new_" prefix, in any case, from the start of the file-name part and keeps the folder:
// "out/New_clip.avi" gives "out/clip.avi". recomputeOutput strips it before each pass through
// defaultOutputName.
std::string withoutLeadingNew(const std::string& name) {
  const std::size_t filePart = fileNameStart(name);
  static constexpr char kNew[] = "new_";
  // A file part shorter than four characters cannot hold the prefix, and this check also keeps the
  // loop below inside the string.
  if (name.size() - filePart < 4) return name;
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[filePart + i])) != kNew[i]) return name;
  }
  return name.substr(0, filePart) + name.substr(filePart + 4);
}

// A choice of a three-way radio group read from a number: out of range is
// the first.
int choiceOf(int value) { return value >= 0 && value <= 2 ? value : 0; }

// The first radio (choice 0) writes nothing, which is what decode reads back through choiceOf when
// the switch is absent.
void appendChoice(std::string& switches, char letter, int choice) {
  if (choice > 0) appendSwitch(switches, letter, std::to_string(choice));
}

}  // namespace

// Built once on first call; indexes match OutputType values.
const std::vector<std::string>& outputTypeEntries() {
  static const std::vector<std::string> kEntries{"Default",   "AVI file",   "WAV file",   "FLC file",
                                                 "BMP files", "GIF files",  "JPEG files", "TGA files",
                                                 "TIFF files", "PCX files", "PNG files"};
  return kEntries;
}

ConverterModel::ConverterModel(std::string* storedSwitches, DialogPlace place)
    : SwitchDialogModel(storedSwitches), place_(std::move(place)) {}

// A refused selection leaves the model untouched. A batch keeps every selection entry and proposes
// the file list's folder as output. Otherwise the input is the detected sequence when there is
// one, else the first selected name, and the first proposal uses the AVI kind.
bool ConverterModel::open(const std::string& selection, DialogServices& services) {
  MessageBoxes& boxes = services.tools.boxes;
  const FileProbe& files = services.files;
  const SelectionCheck check = checkSelection(selection, true, boxes);
  if (!check.proceed) return false;
  batch_ = check.batch;
  if (batch_) {
    inputs_ = selectionEntries(selection);
    output = place_.path;
  } else {
    const std::optional<std::string> sequence = detectSequence(check.first, files, boxes);
    inputs_ = {sequence.value_or(check.first)};
    output = defaultOutputName(input(), kAviKind);
  }
  // The controls come from the setting as it was read at construction; recomputeOutput then fits
  // the name to the kind those controls give, which may not be AVI.
  decode(opened());
  recomputeOutput();
  return true;
}

std::string ConverterModel::caption() const { return "Movra Converter - " + input() + " ..."; }

std::string ConverterModel::outputGroupTitle() const { return batch_ ? kOutputFolderGroup : " &Output file info: "; }

// Fills a fresh ConverterControls, so any switch missing from `stored` keeps the struct's default,
// and moves it into controls in one step.
void ConverterModel::decode(const std::string& stored) {
  SwitchReader reader(stored);
  ConverterControls c;
  c.overwrite = reader.flag('o');
  c.forceRate = reader.text('f');
  c.adjustRate = reader.text('a');
  c.frameStart = reader.text('s');
  c.frameEnd = reader.text('e');
  c.cropLeft = reader.text('x');
  c.cropTop = reader.text('y');
  c.cropWidth = reader.text('w');
  c.cropHeight = reader.text('h');
  c.scaledWidth = reader.text('(');
  c.scaledHeight = reader.text(')');
  c.contrast = reader.text('{');
  c.blackClamp = reader.text('}');
  c.brightness = reader.text('[');
  c.gamma = reader.text(']');
  c.smooth = reader.text(':');
  // encode writes "1"; any nonzero number reads as on.
  c.denoise = reader.number('~', 0) != 0;
  c.deinterlace.read(reader);
  // The 'v' flag means video off, so an empty string leaves video on.
  c.video = !reader.flag('v');
  c.inputStart = reader.text('j');
  c.inputEnd = reader.text('k');
  c.skipBytes = reader.text('m');
  c.outputRate = reader.text('r');
  // /b16 /c2 gives index 3, /b0 /c1 gives 0, and no 'b' and no 'c' gives kNone, which leaves the
  // group empty.
  const int bits = reader.number('b', 0);
  c.outputFormat.choose(soundFormatOf(bits, reader.number('c', 0)));
  c.overrideRate = reader.text('g');
  const int override = reader.number('l', 0);
  // The override index is stored one above itself, so /l1 is the first of the four; 0 or a number
  // out of range leaves the group empty.
  if (override >= 1 && override <= 4) c.overrideFormat.choose(override - 1);
  // -1 means audio off. A positive number fills the track box, and 0 or an absent switch leaves
  // the box empty with audio on.
  const int track = reader.number('n', 0);
  c.audio = track != -1;
  if (track > 0) c.track = std::to_string(track);
  c.paletteEntries = reader.text('q');
  c.paletteBegin = reader.text('i');
  c.paletteRotate = reader.text('$');
  c.paletteEvery = reader.text('u');
  c.paletteName = unquoted(reader.text('&'));
  // The "File:" radio is on exactly when a name remains after trimming.
  c.paletteFromFile = !trimmed(c.paletteName).empty();
  c.systemColours = choiceOf(reader.number('d', 0));
  c.halftoning = choiceOf(reader.number('t', 0));
  // 'z' packs two radios: the hundreds give the scaling type, capped at 2, and the remainder gives
  // the 8-bit input choice plus one. /z203 gives scaling type 2, 256 colours on and "New on
  // changes". A remainder of 0 turns 256 colours off, and a remainder above 3 keeps them on with
  // the first choice.
  const int scaling = reader.number('z', 0);
  c.scalingType = choiceOf(std::min(scaling / 100, 2));
  const int eightBit = scaling % 100;
  c.colours256 = eightBit > 0;
  c.eightBitInput = eightBit >= 1 && eightBit <= 3 ? eightBit - 1 : 0;
  controls = std::move(c);
}

// Writes the same letters decode reads, in a fixed order, each one only when its control differs
// from what decode assumes for an absent switch.
std::string ConverterModel::encode() const {
  const ConverterControls& c = controls;
  std::string s;
  if (c.overwrite) appendSwitch(s, 'o', "");
  appendBoxSwitch(s, 'f', c.forceRate);
  appendBoxSwitch(s, 'a', c.adjustRate);
  appendBoxSwitch(s, 's', c.frameStart);
  appendBoxSwitch(s, 'e', c.frameEnd);
  appendBoxSwitch(s, 'x', c.cropLeft);
  appendBoxSwitch(s, 'y', c.cropTop);
  appendBoxSwitch(s, 'w', c.cropWidth);
  appendBoxSwitch(s, 'h', c.cropHeight);
  appendBoxSwitch(s, '(', c.scaledWidth);
  appendBoxSwitch(s, ')', c.scaledHeight);
  appendBoxSwitch(s, '{', c.contrast);
  appendBoxSwitch(s, '}', c.blackClamp);
  appendBoxSwitch(s, '[', c.brightness);
  appendBoxSwitch(s, ']', c.gamma);
  appendBoxSwitch(s, ':', c.smooth);
  if (c.denoise) appendSwitch(s, '~', "1");
  c.deinterlace.write(s);
  // Only video off is written, matching decode's inverted flag.
  if (!c.video) appendSwitch(s, 'v', "");
  appendBoxSwitch(s, 'j', c.inputStart);
  appendBoxSwitch(s, 'k', c.inputEnd);
  appendBoxSwitch(s, 'm', c.skipBytes);
  appendBoxSwitch(s, 'r', c.outputRate);
  // An empty group writes nothing.
  appendSoundFormat(s, c.outputFormat.chosen());
  appendBoxSwitch(s, 'g', c.overrideRate);
  if (c.overrideFormat.chosen() != ExclusiveGroup::kNone) {
    // Stored one above the index, within decode's range check of 1 to 4.
    appendSwitch(s, 'l', std::to_string(c.overrideFormat.chosen() + 1));
  }
  // -1 marks audio off; with audio on, the track box is written only when it holds text.
  if (!c.audio) {
    appendSwitch(s, 'n', "-1");
  } else {
    appendBoxSwitch(s, 'n', c.track);
  }
  appendBoxSwitch(s, 'q', c.paletteEntries);
  appendBoxSwitch(s, 'i', c.paletteBegin);
  appendBoxSwitch(s, '$', c.paletteRotate);
  appendBoxSwitch(s, 'u', c.paletteEvery);
  // Written only with the "File:" radio on, so a name left in the box while "The input file" is
  // chosen is not stored.
  if (c.paletteFromFile) appendNameSwitch(s, '&', c.paletteName);
  appendChoice(s, 'd', c.systemColours);
  // Halftoning only applies to a 256-colour output.
  if (c.colours256) appendChoice(s, 't', c.halftoning);
  // The inverse of decode's split: scaling type 1 with 256 colours and "Create new" gives 2 + 100
  // = 102, and scaling type 0 without 256 colours gives 0, so no switch.
  const int scaling = (c.colours256 ? c.eightBitInput + 1 : 0) + 100 * c.scalingType;
  if (scaling != 0) appendSwitch(s, 'z', std::to_string(scaling));
  return s;
}

// Assigns the type before forcing the boxes it needs. Because none of the setters is called, the
// forced boxes do not give the new type up again.
void ConverterModel::chooseOutputType(OutputType type) {
  type_ = type;
  if (type == OutputType::Avi || fromFlcOn(type)) controls.video = true;
  if (fromFlcOn(type)) controls.audio = false;
  if (type == OutputType::Wav) {
    controls.video = false;
    controls.audio = true;
  }
  if (paletteType(type)) controls.colours256 = true;
  recomputeOutput();
}

// A click that contradicts the chosen type gives the type up rather than
// leaving a type whose output the tool would not make.
void ConverterModel::setVideo(bool on) {
  controls.video = on;
  // Any video click, whichever way, gives up an AVI type.
  if (type_ == OutputType::Avi) type_ = OutputType::Default;
  recomputeOutput();
}

void ConverterModel::setAudio(bool on) {
  controls.audio = on;
  // Any audio click, whichever way, gives up a type from FLC on; AVI and WAV are kept.
  if (fromFlcOn(type_)) type_ = OutputType::Default;
  recomputeOutput();
}

void ConverterModel::setColours256(bool on) {
  controls.colours256 = on;
  if (paletteType(type_)) type_ = OutputType::Default;
  recomputeOutput();
}

// A chosen type maps to its enum value plus two, so Avi (1) gives 3 and Wav (2) gives 4, the same
// as kAviKind and kWavKind. With no type, audio without video gives the WAV kind and anything else
// the AVI kind.
int ConverterModel::outputKind() const {
  if (type_ != OutputType::Default) return static_cast<int>(type_) + 2;
  return controls.audio && !controls.video ? kWavKind : kAviKind;
}

void ConverterModel::recomputeOutput() {
  if (batch_) return;
  // Each call starts from the name now shown, not from the input, so a name the user typed keeps
  // its stem while its kind follows the controls.
  output = defaultOutputName(withExtensionOf(withoutLeadingNew(output), input()), outputKind());
}

// The folder chooser gets output itself; the save chooser works on a copy without its extension,
// which replaces output only when chooseSaveName returns true.
void ConverterModel::browseOutput(FileChoosers& choosers) {
  if (batch_) {
    choosers.chooseFolder(output, kChooseOutputFolder, place_.path);
    return;
  }
  std::string name = withoutExtension(output);
  if (choosers.chooseSaveName(name, outputKind(), "Choose the output filename...", place_.path)) output = name;
}

void ConverterModel::browsePalette(FileChoosers& choosers) {
  choosers.chooseOpenNames(controls.paletteName, 2, false, "Choose the input palette filename...", place_.path);
}

// A blank output is refused first. Then the output and the palette name are checked in turn for a
// double quote, and the first one that holds one is reported. The palette name is checked even
// when "File:" is off.
bool ConverterModel::check(MessageBoxes& boxes) const {
  if (trimmed(output).empty()) {
    boxes.notice(kNoConverterOutput);
    return false;
  }
  for (const std::string* name : {&output, &controls.paletteName}) {
    if (nameIsWritable(*name)) continue;
    boxes.notice(nameRefusal(*name));
    return false;
  }
  return true;
}

// Refused in batch mode without a message. The switches are stored before the tool starts. ".avi"
// is added only on the command line, so output keeps what was typed. The input and target are
// always quoted.
bool ConverterModel::run(DialogServices& services) {
  if (batch_ || !check(services.tools.boxes)) return false;
  const std::string switches = storeEncoded();
  const std::string target = withExtensionWhenNone(output, ".avi");
  const std::string commandLine = place_.exeFolder + "MovraConv.EXE \"" + input() + "\" \"" + target + "\" " +
                                  switches + " /#" + std::to_string(place_.windowHandle);
  runTool(commandLine, kConverterTool, place_.path, services.tools);
  return true;
}

// In batch mode each output is the folder plus that input's name through batchOutputName;
// otherwise the single input gets the same ".avi"-completed name that run uses.
std::vector<std::string> ConverterModel::batchCommands(const std::string& switches) const {
  std::vector<std::string> commands;
  for (const std::string& in : inputs_) {
    const std::string out = batch_ ? batchOutputName(output, in, outputKind(), place_.path)
                                   : withExtensionWhenNone(output, ".avi");
    commands.push_back(batchText({"MovraConv", quotedIfBlank(in), quotedIfBlank(out), switches}));
  }
  return commands;
}

// Unlike run, this button works in both modes.
bool ConverterModel::sendBatch(DialogServices& services) {
  MessageBoxes& boxes = services.tools.boxes;
  if (!check(boxes)) return false;
  const std::string switches = storeEncoded();
  services.batchEditor.sendJob(batchCommands(switches));
  return true;
}

// Every control returns to its struct default, but the chosen output type stays; the output name
// then follows the resulting kind.
void ConverterModel::defaults() {
  store("");
  decode("");
  recomputeOutput();
}

}  // namespace frontend::dialogs
