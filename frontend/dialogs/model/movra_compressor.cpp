/*
 * Turns the Movra compressor dialog's controls into a switch string and back. The constructor
 * decodes whatever `opened()` returns. `decode` fills `controls` from a `SwitchReader`, and
 * `encode` writes the same letters back from the controls. Some values pack more than one control
 * into one number and are split with division and remainders: `/z` carries alpha and the scaling
 * type, and `/i` carries grayscale and the scaling compression. `defaults` stores an empty string
 * and then decodes it, so every control takes its built-in default.
 */
#include "frontend/dialogs/model/movra_compressor.h"

namespace frontend::dialogs {

MovraCompressorModel::MovraCompressorModel(CompressorJob compressorJob, std::string* storedSwitches)
    : CompressorModel(std::move(compressorJob), storedSwitches) {
  decode(opened());
}

void MovraCompressorModel::decode(const std::string& switches) {
  SwitchReader reader(switches);
  MovraCompressorControls& c = controls;
  // With no `/d`, the default 400000 is above 200, so the bytes box gets "400000". With `/d50`,
  // the percentage box gets "50" instead. The other box keeps its old text.
  const int dataRate = reader.number('d', 400000);
  // Small values are a share of the input's own rate, larger ones bytes.
  c.perCent = dataRate <= 200;
  (c.perCent ? c.percentage : c.dataRate) = std::to_string(dataRate);
  c.peak.read(reader);
  c.overwrite = reader.flag('o');
  const int level = reader.number('l', 4);
  // `/l-1` turns audio off and leaves the level box as it was; any other value, or the default 4,
  // fills the box.
  c.audio = level != -1;
  if (c.audio) c.level = std::to_string(level);
  c.preview = reader.text('p', "8");
  c.filters.read(reader);
  c.denoise = reader.number('~', 0) != 0;
  c.deinterlace.read(reader);
  c.forceRate = reader.text('f');
  c.adjustRate = reader.text('a');
  c.changedPercent = reader.text('j');
  c.keyEvery = reader.text('k');
  const int scaling = reader.number('z', 0);
  // `encode` adds 1000 for alpha and 100 per scaling type, so `/z1200` reads back as alpha on,
  // with 200 passed on to `scalingTypeOf`.
  c.alpha = scaling >= 1000;
  c.scalingType = scalingTypeOf(scaling % 1000);
  const int compression = reader.number('i', 0);
  c.grayscale = compression > 99;
  c.scalingCompression = compression % 100;
  // For example, `/i103` gives grayscale and index 3, "2x width doubled". A remainder outside the
  // six entries of `kScalingCompressions`, negative ones included, falls back to "No scaling".
  if (c.scalingCompression < 0 || c.scalingCompression > 5) c.scalingCompression = 0;
  c.geometry.read(reader);
  c.start = reader.text('s');
  c.end = reader.text('e');
  c.rate = reader.text('r');
  const int bits = reader.number('b', 0);
  // The bit depth is read before the channel count, and both are combined into one sound-format
  // choice.
  c.soundFormat.choose(soundFormatOf(bits, reader.number('c', 0)));
}

std::string MovraCompressorModel::encode() const {
  const MovraCompressorControls& c = controls;
  std::string switches;
  // Only the box that the per-cent choice enables is written; the hidden one is ignored.
  appendSwitch(switches, 'd', c.perCent ? c.percentage : c.dataRate);
  c.peak.write(switches);
  if (c.overwrite) appendSwitch(switches, 'o', "");
  if (!c.audio) {
    appendSwitch(switches, 'l', "-1");
  } else {
    appendBoxSwitch(switches, 'l', c.level);
  }
  appendBoxSwitch(switches, 'p', c.preview);
  c.filters.write(switches);
  if (c.denoise) appendSwitch(switches, '~', "1");
  c.deinterlace.write(switches);
  appendBoxSwitch(switches, 'f', c.forceRate);
  appendBoxSwitch(switches, 'a', c.adjustRate);
  appendBoxSwitch(switches, 'j', c.changedPercent);
  appendBoxSwitch(switches, 'k', c.keyEvery);
  const int scaling = 100 * c.scalingType + (c.alpha ? 1000 : 0);
  // A zero value writes no `/z`, which decodes back to the same zero.
  if (scaling) appendSwitch(switches, 'z', std::to_string(scaling));
  const int compression = c.scalingCompression + (c.grayscale ? 100 : 0);
  if (compression) appendSwitch(switches, 'i', std::to_string(compression));
  c.geometry.write(switches);
  appendBoxSwitch(switches, 's', c.start);
  appendBoxSwitch(switches, 'e', c.end);
  appendBoxSwitch(switches, 'r', c.rate);
  appendSoundFormat(switches, c.soundFormat.chosen());
  return switches;
}

void MovraCompressorModel::defaults() {
  store("");
  job.hint.clear();
  controls.perCent = false;
  controls.soundFormat.clear();
  // Decoding an empty string takes every default: 400000 bytes, level 4, preview "8", and no
  // flags.
  decode("");
}

}  // namespace frontend::dialogs
