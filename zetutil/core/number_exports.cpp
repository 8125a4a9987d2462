// zetutil's number exports.
#include "zetutil/core/export_guard.h"
#include "zetutil/core/number_helpers.h"
#include "zetutil.h"

extern "C" {

ZET_EXPORT char* ZET_CALL U32toa(char* buffer, uint32_t value) {
  // Returns the end of the written text; on a throw, the buffer's start.
  return zet::guardedExport(buffer, [&] { return zet::formatSigned32(buffer, value); });
}

ZET_EXPORT uint32_t ZET_CALL atoU32(const char* text) {
  // Null text gives 0; otherwise leading blanks and a sign are read, and the value saturates.
  return zet::guardedExport(0, [&] { return text ? zet::parseUnsigned32(text) : 0u; });
}

ZET_EXPORT char* ZET_CALL CommaNum(char* buffer, uint64_t value) {
  return zet::guardedExport(buffer, [&] { return zet::formatWithCommas(buffer, value); });
}

ZET_EXPORT char* ZET_CALL GetElapsedTime(char* buffer, uint32_t milliseconds) {
  return zet::guardedExport(buffer, [&] { return zet::formatElapsedTime(buffer, milliseconds); });
}

ZET_EXPORT void ZET_CALL GCDNums(int32_t* numerator, int32_t* denominator) {
  // Both parts are divided in place by their greatest common divisor; a null or zero part leaves
  // both as they are.
  zet::guardedExport(zet::kNoResult, [&] { zet::reduceFraction(numerator, denominator); });
}

ZET_EXPORT const char* ZET_CALL atofr(const char* text, int32_t* numerator, int32_t* denominator) {
  // Returns where parsing stopped, or the text itself when it starts no number; "30000;1001" gives
  // 30000/1001, and "29.97" gives 2997/100.
  return zet::guardedExport(text, [&] { return zet::parseFraction(text, numerator, denominator); });
}

ZET_EXPORT int32_t ZET_CALL MakeFrameRate(int32_t value) {
  // 0 gives 0, a rate of 30 gives 100000/30 = 3333, -5 gives 500, and any result under 5 becomes
  // 5.
  return zet::guardedExport(0, [&] { return zet::frameTimeOfRate(value); });
}
}
