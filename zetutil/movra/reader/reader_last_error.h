// Why the last MovraReaderOpen on this thread failed. Kept per thread so
// that readers opened on different threads never see each other's reasons.
#pragma once

namespace zet {

inline constexpr const char* kErrorOpeningFile = "Error opening file.";
inline constexpr const char* kNotAMovraFile = "Not a Movra file.";
inline constexpr const char* kNoFramesYet = "The file doesn't contain any compressed frames yet.";
inline constexpr const char* kOutOfMemory = "Out of memory.";
inline constexpr const char* kNotARegularFile = "Error opening file: it is not a regular file.";
inline constexpr const char* kPictureTooLarge = "The picture is larger than the pixel limit allows.";

// The text of the last failure on this thread, or "" when the last open
// worked. A decode that cannot get picture memory (the pixel limit, or out
// of memory) records its reason here too.
const char* MovraReaderLastError();

void setReaderLastError(const char* text);

}  // namespace zet
