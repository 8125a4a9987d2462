// zetutil's string exports.
#include "zetutil/core/export_guard.h"
#include "zetutil/core/text_helpers.h"
#include "zetutil.h"

extern "C" {

ZET_EXPORT char* ZET_CALL Trim(char* text) {
  return zet::guardedExport(text, [&] {
    if (text) zet::trimBlanks(text);
    return text;
  });
}

ZET_EXPORT char* ZET_CALL TrimL(char* text) {
  return zet::guardedExport(text, [&] {
    if (text) zet::trimLeadingBlanks(text);
    return text;
  });
}

// Bytes of 128 and above are text under the one blank rule, so trimming to
// ASCII and trimming blanks are the same thing.
ZET_EXPORT char* ZET_CALL TrimAscii(char* text) { return Trim(text); }

ZET_EXPORT int32_t ZET_CALL RemoveQuotes(char* text) {
  return zet::guardedExport(0, [&] { return text && zet::removeEnclosingQuotes(text) ? 1 : 0; });
}

ZET_EXPORT char* ZET_CALL GetAndRemoveFirst(char* out, char* line) {
  return zet::guardedExport(out, [&] { return zet::takeFirstItem(out, line, false); });
}

ZET_EXPORT char* ZET_CALL GetAndRemoveFirstQuoted(char* out, char* line) {
  return zet::guardedExport(out, [&] { return zet::takeFirstItem(out, line, true); });
}

ZET_EXPORT char* ZET_CALL findchar(const char* text, uint8_t byte) {
  return zet::guardedExport(nullptr, [&] { return text ? zet::findByte(text, byte) : nullptr; });
}
}
