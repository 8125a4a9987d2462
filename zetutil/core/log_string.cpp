// The log: texts appended to a file, which is created when missing.
#include "zetutil/core/log_string.h"

#include <cstdint>
#include <cstring>

#include "zetutil/core/bit_file.h"

namespace zet {

void appendToLog(const char* fileName, const char* text) {
  ZetFileRecord* log = fileOpen(1024, fileName, kFileOpenReadWrite);
  if (log) {
    fileSetPos(log, fileSize(log));
  } else {
    log = fileCreate(1024, fileName, false);
  }
  if (!log) return;
  for (std::size_t rest = std::strlen(text); rest > 0;) {
    auto piece = static_cast<std::uint32_t>(rest < 0x80000000u ? rest : 0x80000000u);
    if (filePut(log, text, piece) != piece) break;
    text += piece;
    rest -= piece;
  }
  fileClose(log);
}

}  // namespace zet
