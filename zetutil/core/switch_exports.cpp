// zetutil's command-line switch exports.
#include "zetutil/core/export_guard.h"
#include "zetutil/core/switch_helpers.h"
#include "zetutil.h"

extern "C" {

// A null line answers 0 without searching; otherwise 1 only when a flag switch was found, and that
// switch is then cut out of the caller's buffer.
ZET_EXPORT int32_t ZET_CALL GetSwitch(char* commandLine, uint8_t character) {
  return zet::guardedExport(0, [&] { return commandLine && zet::takeSwitch(commandLine, character) ? 1 : 0; });
}

// A null line yields the default, which is also the value guardedExport falls back to here.
ZET_EXPORT int32_t ZET_CALL GetSwitchNum(char* commandLine, uint8_t character, int32_t defaultValue) {
  return zet::guardedExport(defaultValue, [&] {
    return commandLine ? zet::takeSwitchNumber(commandLine, character, defaultValue) : defaultValue;
  });
}

// The line is not checked here: takeSwitchFraction writes the defaults itself when the line is
// null or the switch is absent.
ZET_EXPORT void ZET_CALL GetSwitchFractional(char* commandLine, uint8_t character, int32_t* numerator,
                                             int32_t* denominator, int32_t defaultNumerator,
                                             int32_t defaultDenominator) {
  zet::guardedExport(zet::kNoResult, [&] {
    zet::takeSwitchFraction(commandLine, character, numerator, denominator, defaultNumerator, defaultDenominator);
  });
}

// Only out is checked here; takeSwitchString deals with a null line by giving the default.
ZET_EXPORT int32_t ZET_CALL GetSwitchStr(char* commandLine, uint8_t character, char* out,
                                         const char* defaultValue) {
  return zet::guardedExport(
      0, [&] { return out && zet::takeSwitchString(commandLine, character, out, defaultValue) ? 1 : 0; });
}

// Returns the caller's own buffer, rewritten in place.
ZET_EXPORT char* ZET_CALL RemoveMinusSwitches(char* commandLine) {
  return zet::guardedExport(commandLine, [&] {
    if (commandLine) zet::removeMinusSwitches(commandLine);
    return commandLine;
  });
}
}
