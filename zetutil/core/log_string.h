// The log: texts appended to a file, which is created when missing.
#pragma once

namespace zet {

void appendToLog(const char* fileName, const char* text);

}  // namespace zet
