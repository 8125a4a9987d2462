/*
 * Copies dialog controls to and from the compressor's switch text. Each `read` pulls its values
 * from a `SwitchReader` by switch character, and each `write` appends them back to a switch
 * string. `PeakRate` picks one of its two boxes by the size of the fraction it reads.
 * `Deinterlace` packs a group choice and a flag into one number. The colour filters and frame
 * geometry pass one text per switch, in a fixed order.
 */
#include "frontend/dialogs/model/compressor_controls.h"

#include <cstdio>

namespace frontend::dialogs {

void PeakRate::read(SwitchReader& reader) {
  const auto [numerator, denominator] = reader.fraction('m', 3, 1);
  // A zero denominator counts as 0, which is a multiple, so that case writes back as "0.0".
  const double quotient = denominator ? static_cast<double>(numerator) / denominator : 0.0;
  // A small quotient is a multiple of the overall rate; a large one is a
  // byte rate of its own.
  specific = quotient > 10.0;
  if (specific) {
    // Integer division truncates: 150000/1 gives "150000", and 50001/4 (quotient 12500.25) gives
    // "12500".
    specificRate = std::to_string(numerator / denominator);
    return;
  }
  char text[32];
  // One decimal place: 3/2 gives "1.5", and 25/3 gives "8.3".
  std::snprintf(text, sizeof text, "%.1f", quotient);
  multiple = text;
}

// Only the chosen box's text is written; the other box's text is kept but not emitted.
void PeakRate::write(std::string& switches) const { appendSwitch(switches, 'm', specific ? specificRate : multiple); }

void Deinterlace::read(SwitchReader& reader) {
  const int value = reader.number(';', 0);
  // The low three bits pick the lines: 9 is even plus blended, 10 is odd plus blended, and 3 or 4
  // choose neither.
  const int low = value & 7;
  lines.choose(low == 1 ? kEven : low == 2 ? kOdd : ExclusiveGroup::kNone);
  blended = (value & 8) != 0;
}

void Deinterlace::write(std::string& switches) const {
  const int value = (lines.isOn(kEven) ? 1 : lines.isOn(kOdd) ? 2 : 0) + (blended ? 8 : 0);
  // A value of 0 leaves the switch out, and `read` falls back to the same 0 when the switch is
  // absent.
  if (value) appendSwitch(switches, ';', std::to_string(value));
}

void ColourFilters::read(SwitchReader& reader) {
  contrast = reader.text('{');
  blackClamp = reader.text('}');
  brightness = reader.text('[');
  gamma = reader.text(']');
  smooth = reader.text(':');
}

void ColourFilters::write(std::string& switches) const {
  // Written in the same order that `read` takes them.
  appendBoxSwitch(switches, '{', contrast);
  appendBoxSwitch(switches, '}', blackClamp);
  appendBoxSwitch(switches, '[', brightness);
  appendBoxSwitch(switches, ']', gamma);
  appendBoxSwitch(switches, ':', smooth);
}

void FrameGeometry::read(SwitchReader& reader) {
  left = reader.text('x');
  top = reader.text('y');
  width = reader.text('w');
  height = reader.text('h');
  scaledWidth = reader.text('(');
  scaledHeight = reader.text(')');
}

void FrameGeometry::write(std::string& switches) const {
  appendBoxSwitch(switches, 'x', left);
  appendBoxSwitch(switches, 'y', top);
  appendBoxSwitch(switches, 'w', width);
  appendBoxSwitch(switches, 'h', height);
  appendBoxSwitch(switches, '(', scaledWidth);
  appendBoxSwitch(switches, ')', scaledHeight);
}

// Examples: 250 gives 2, 199 gives 1, and 99 or any negative value gives 0.
int scalingTypeOf(int hundreds) { return hundreds >= 200 ? 2 : hundreds >= 100 ? 1 : 0; }

}  // namespace frontend::dialogs
