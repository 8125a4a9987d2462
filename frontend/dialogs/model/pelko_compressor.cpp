/*
 * Maps the Pelko compressor dialog's controls to and from its switch string, and checks the
 * palette file name before the dialog is accepted. The constructor decodes `opened()`. `decode`
 * splits packed numbers: `/n` selects bytes, per cent or lossless; `/l` holds Movra audio and the
 * level; `/z` holds the scaling type and the 8-bit input choice. `encode` rebuilds those same
 * numbers. `defaults` stores and decodes `kPelkoDefaultSwitches`.
 */
#include "frontend/dialogs/model/pelko_compressor.h"

#include <cstdlib>

namespace frontend::dialogs {
namespace {

using DataRate = PelkoCompressorControls::DataRate;

// Only 1 and 2 are kept; any other value selects entry 0 of the three-way choice.
int choiceOf(int value) { return value == 1 || value == 2 ? value : 0; }

// Choice 0 writes no switch, and it decodes back to 0.
void appendChoice(std::string& switches, char letter, int choice) {
  if (choice) appendSwitch(switches, letter, std::to_string(choice));
}

// "On 8-bit input file:": the /Z remainders 0 and 1 keep the palette, 2
// creates one, 3 creates one on changes.
constexpr int kEightBitInputValues[] = {0, 2, 3};

// This is the inverse of `kEightBitInputValues`. Remainder 1 also maps to "Use existing palette",
// so it is rewritten as 0 on encode.
int eightBitInputOf(int remainder) { return remainder == 2 ? 1 : remainder == 3 ? 2 : 0; }

}  // namespace

PelkoCompressorModel::PelkoCompressorModel(CompressorJob compressorJob, std::string* storedSwitches)
    : CompressorModel(std::move(compressorJob), storedSwitches) {
  decode(opened());
}

void PelkoCompressorModel::decode(const std::string& switches) {
  SwitchReader reader(switches);
  PelkoCompressorControls& c = controls;
  c.paletteFile = reader.text('&');
  c.paletteFromFile = !c.paletteFile.empty();
  const int dataRate = reader.number('n', 250000);
  // 0 means lossless, a value above 200 means bytes, and any other value means a percentage. The
  // default 250000 fills the bytes box.
  c.dataRate = dataRate == 0 ? DataRate::Losslessly : dataRate > 200 ? DataRate::Bytes : DataRate::PerCent;
  if (c.dataRate != DataRate::Losslessly) {
    (c.dataRate == DataRate::Bytes ? c.bytes : c.percentage) = std::to_string(dataRate);
  }
  c.peak.read(reader);
  c.overwrite = reader.flag('o');
  // The default level here is 0. `/l104` gives Movra audio on with level "4"; `/l-1` turns audio
  // off.
  const int level = reader.number('l', 0);
  c.audio = level != -1;
  if (c.audio) {
    c.movraAudio = level / 100 != 0;
    c.level = std::to_string(level % 100);
  }
  // The preview uses `v` here because `p` carries the doubling choice.
  c.preview = reader.text('v', "8");
  c.forceRate = reader.text('f');
  c.adjustRate = reader.text('a');
  c.changedPercent = reader.text('j');
  c.keyEvery = reader.text('k');
  // `/p1` selects interlaced, `/p2` selects doubled, and anything else selects neither.
  const int doubling = reader.number('p', 0);
  c.doubling.choose(doubling == 1   ? PelkoCompressorControls::kInterlaced
                    : doubling == 2 ? PelkoCompressorControls::kDoubled
                                    : ExclusiveGroup::kNone);
  c.geometry.read(reader);
  c.filters.read(reader);
  c.denoise = reader.number('~', 0) != 0;
  c.deinterlace.read(reader);
  c.start = reader.text('s');
  c.end = reader.text('e');
  c.rate = reader.text('r');
  const int bits = reader.number('b', 0);
  c.soundFormat.choose(soundFormatOf(bits, reader.number('c', 0)));
  c.paletteEntries = reader.text('q');
  c.paletteStart = reader.text('i');
  c.paletteRotate = reader.text('$');
  c.paletteFrames = reader.text('u');
  c.systemColours = choiceOf(reader.number('d', 0));
  c.halftoning = choiceOf(reader.number('t', 0));
  const int eightBit = reader.number('z', 0);
  // The whole `/z` value goes to `scalingTypeOf`, while its remainder below 100 picks the 8-bit
  // input. `/z203` selects "New on changes".
  c.scalingType = scalingTypeOf(eightBit);
  c.eightBitInput = eightBitInputOf(eightBit % 100);
}

std::string PelkoCompressorModel::encode() const {
  const PelkoCompressorControls& c = controls;
  std::string switches;
  // `/n` is always written, so even a lossless choice stores an explicit "0".
  switch (c.dataRate) {
    case DataRate::Bytes:
      appendSwitch(switches, 'n', c.bytes);
      break;
    case DataRate::PerCent:
      appendSwitch(switches, 'n', c.percentage);
      break;
    case DataRate::Losslessly:
      appendSwitch(switches, 'n', "0");
      break;
  }
  c.peak.write(switches);
  if (c.overwrite) appendSwitch(switches, 'o', "");
  if (c.audio) {
    const std::string level = trimmed(c.level);
    // An empty level box writes 4. With Movra audio on it becomes 104, the same as the default
    // switches.
    const int value = (level.empty() ? 4 : std::atoi(level.c_str())) + (c.movraAudio ? 100 : 0);
    appendSwitch(switches, 'l', std::to_string(value));
  } else {
    appendSwitch(switches, 'l', "-1");
  }
  appendBoxSwitch(switches, 'v', c.preview);
  appendBoxSwitch(switches, 'f', c.forceRate);
  appendBoxSwitch(switches, 'a', c.adjustRate);
  appendBoxSwitch(switches, 'j', c.changedPercent);
  appendBoxSwitch(switches, 'k', c.keyEvery);
  // `/p` is written only for the doubling member that is on; with neither on, it is left out and
  // decodes as none.
  if (c.doubling.isOn(PelkoCompressorControls::kInterlaced)) appendSwitch(switches, 'p', "1");
  if (c.doubling.isOn(PelkoCompressorControls::kDoubled)) appendSwitch(switches, 'p', "2");
  c.geometry.write(switches);
  c.filters.write(switches);
  if (c.denoise) appendSwitch(switches, '~', "1");
  c.deinterlace.write(switches);
  appendBoxSwitch(switches, 's', c.start);
  appendBoxSwitch(switches, 'e', c.end);
  appendBoxSwitch(switches, 'r', c.rate);
  appendSoundFormat(switches, c.soundFormat.chosen());
  appendBoxSwitch(switches, 'q', c.paletteEntries);
  appendBoxSwitch(switches, 'i', c.paletteStart);
  appendBoxSwitch(switches, '$', c.paletteRotate);
  appendBoxSwitch(switches, 'u', c.paletteFrames);
  // A name holding a '"' is refused by the checks; left out here, it cannot
  // break the stored string when the dialog is cancelled.
  if (c.paletteFromFile && nameIsWritable(c.paletteFile)) appendNameSwitch(switches, '&', c.paletteFile);
  appendChoice(switches, 'd', c.systemColours);
  appendChoice(switches, 't', c.halftoning);
  // Maps the list index back to its `/z` remainder and adds 100 per scaling type. For example,
  // index 2 with type 1 gives 103; 0 writes no `/z`.
  const int eightBit = kEightBitInputValues[c.eightBitInput] + 100 * c.scalingType;
  if (eightBit) appendSwitch(switches, 'z', std::to_string(eightBit));
  return switches;
}

void PelkoCompressorModel::browsePalette(FileChoosers& choosers, const std::string& path) {
  // The chosen name is written into the palette file box.
  choosers.chooseOpenNames(controls.paletteFile, 2, false, "Choose the input palette filename...", path);
}

bool PelkoCompressorModel::check(MessageBoxes& boxes) const {
  // The job's own checks come first; the palette name is looked at only when "File:" is chosen.
  if (!job.check(boxes)) return false;
  if (controls.paletteFromFile && !nameIsWritable(controls.paletteFile)) {
    boxes.notice(nameRefusal(controls.paletteFile));
    return false;
  }
  return true;
}

void PelkoCompressorModel::defaults() {
  store(kPelkoDefaultSwitches);
  job.hint.clear();
  controls.dataRate = DataRate::Bytes;
  controls.doubling.clear();
  controls.soundFormat.clear();
  // Decoding the defaults gives bytes at 250000, Movra audio on, and level "4".
  decode(kPelkoDefaultSwitches);
}

}  // namespace frontend::dialogs
