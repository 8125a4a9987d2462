// Command-line switches: a '/', the switch character (compared without
// regard to ASCII case) and a value written right behind it. Every switch
// that is read is cut out of the line, so what remains once a tool has read
// its options is the free text.
#pragma once

#include <cstdint>

namespace zet {

// A flag: the switch character followed by a blank, the end or punctuation.
bool takeSwitch(char* commandLine, std::uint8_t character);

// A whole number, saturated to 32 bits; `defaultValue` when absent.
std::int32_t takeSwitchNumber(char* commandLine, std::uint8_t character, std::int32_t defaultValue);

// A fraction as parseFraction reads it; the defaults when absent or when
// `commandLine` is null.
void takeSwitchFraction(char* commandLine, std::uint8_t character, std::int32_t* numerator,
                        std::int32_t* denominator, std::int32_t defaultNumerator, std::int32_t defaultDenominator);

// A text value, quoted or not, into the 256-byte `out`. A value of 256 bytes
// or more is refused and stays in the line; then, and when the switch is
// absent or `commandLine` is null, `out` gets the default (empty when that
// does not fit) and the answer is false.
bool takeSwitchString(char* commandLine, std::uint8_t character, char* out, const char* defaultValue);

// "/-X" cancels every X switch to its left, so that in a line assembled from
// pieces a later option overrides an earlier one.
void removeMinusSwitches(char* commandLine);

}  // namespace zet
