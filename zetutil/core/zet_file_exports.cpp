// zetutil's buffered bit file exports.
#include <cstring>

#include "zetutil/core/bit_file.h"
#include "zetutil/core/export_guard.h"
#include "zetutil.h"

namespace {

// The fallback answer of erase and rename: FileNameResult::Failed as the exported integer.
constexpr auto kNameCallFailed = static_cast<int32_t>(zet::FileNameResult::Failed);

// Exports take a 64-bit position as two 32-bit halves; low 16 and high 1 give 4294967312.
std::uint64_t joinHalves(uint32_t low, uint32_t high) { return (std::uint64_t{high} << 32) | low; }

// Callers of the exports hold names in the record's 128-byte field (and read
// them back into buffers of that size), so a longer name is refused here.
bool fitsExportedRecord(const char* name) {
  // strnlen reads at most capacity + 1 bytes, so an unterminated name is not read past that; a
  // length of exactly the capacity still passes.
  return name && strnlen(name, zet::kExportedFileNameCapacity + 1) <= zet::kExportedFileNameCapacity;
}

}  // namespace

extern "C" {

// Null or overlong names return null before fileOpen is reached; mode is passed on unchanged, as
// ZET_FILE_READ or ZET_FILE_READ_WRITE.
ZET_EXPORT ZetFile ZET_CALL ZetFileOpen(int32_t bufferSize, const char* name, uint32_t mode) {
  return zet::guardedExport(nullptr, [&] {
    return fitsExportedRecord(name) ? zet::fileOpen(bufferSize, name, mode) : nullptr;
  });
}

// Differs from ZetFileCreateWithRead only in the false passed to fileCreate.
ZET_EXPORT ZetFile ZET_CALL ZetFileCreate(int32_t bufferSize, const char* name) {
  return zet::guardedExport(nullptr, [&] {
    return fitsExportedRecord(name) ? zet::fileCreate(bufferSize, name, false) : nullptr;
  });
}

ZET_EXPORT ZetFile ZET_CALL ZetFileCreateWithRead(int32_t bufferSize, const char* name) {
  return zet::guardedExport(nullptr, [&] {
    return fitsExportedRecord(name) ? zet::fileCreate(bufferSize, name, true) : nullptr;
  });
}

// Passed kNoResult since there is no value to return.
ZET_EXPORT void ZET_CALL ZetFileClose(ZetFile file) {
  zet::guardedExport(zet::kNoResult, [&] { zet::fileClose(file); });
}

// Any non-zero hard becomes true.
ZET_EXPORT void ZET_CALL ZetFileFlush(ZetFile file, int32_t hard) {
  zet::guardedExport(zet::kNoResult, [&] { zet::fileFlush(file, hard != 0); });
}

// Falls back to out itself.
ZET_EXPORT char* ZET_CALL ZetFileGetName(ZetFile file, char* out) {
  return zet::guardedExport(out, [&] { return zet::fileGetName(file, out); });
}

// Returns the count read; 0 is the fallback.
ZET_EXPORT uint32_t ZET_CALL ZetFileGetNB(ZetFile file, void* destination, uint32_t count) {
  return zet::guardedExport(0, [&] { return zet::fileGetWholeBytes(file, destination, count); });
}

ZET_EXPORT uint32_t ZET_CALL ZetFileGet(ZetFile file, void* destination, uint32_t count) {
  return zet::guardedExport(0, [&] { return zet::fileGet(file, destination, count); });
}

// Each fixed-width read falls back to 0, which cannot be told apart from a value of 0 read from
// the file.
ZET_EXPORT uint8_t ZET_CALL ZetFileGet8(ZetFile file) {
  return zet::guardedExport(0, [&] { return zet::fileGet8(file); });
}

ZET_EXPORT uint16_t ZET_CALL ZetFileGet16(ZetFile file) {
  return zet::guardedExport(0, [&] { return zet::fileGet16(file); });
}

ZET_EXPORT uint32_t ZET_CALL ZetFileGet32(ZetFile file) {
  return zet::guardedExport(0, [&] { return zet::fileGet32(file); });
}

// bitCount is passed unchecked to fileGetBits.
ZET_EXPORT uint32_t ZET_CALL ZetFileGetBits(ZetFile file, uint32_t bitCount) {
  return zet::guardedExport(0, [&] { return zet::fileGetBits(file, bitCount); });
}

// The fallback is null rather than buffer.
ZET_EXPORT char* ZET_CALL ZetFileGetLine(ZetFile file, char* buffer, uint32_t size) {
  return zet::guardedExport(nullptr, [&] { return zet::fileGetLine(file, buffer, size); });
}

ZET_EXPORT uint32_t ZET_CALL ZetFilePutNB(ZetFile file, const void* source, uint32_t count) {
  return zet::guardedExport(0, [&] { return zet::filePutWholeBytes(file, source, count); });
}

ZET_EXPORT uint32_t ZET_CALL ZetFilePut(ZetFile file, const void* source, uint32_t count) {
  return zet::guardedExport(0, [&] { return zet::filePut(file, source, count); });
}

ZET_EXPORT uint8_t ZET_CALL ZetFilePut8(ZetFile file, uint8_t value) {
  return zet::guardedExport(0, [&] { return zet::filePut8(file, value); });
}

ZET_EXPORT uint16_t ZET_CALL ZetFilePut16(ZetFile file, uint16_t value) {
  return zet::guardedExport(0, [&] { return zet::filePut16(file, value); });
}

ZET_EXPORT uint32_t ZET_CALL ZetFilePut32(ZetFile file, uint32_t value) {
  return zet::guardedExport(0, [&] { return zet::filePut32(file, value); });
}

ZET_EXPORT uint32_t ZET_CALL ZetFilePutBits(ZetFile file, uint32_t value, uint32_t bitCount) {
  return zet::guardedExport(0, [&] { return zet::filePutBits(file, value, bitCount); });
}

// 0 is the fallback; an all-ones answer after a refused move comes from fileGetPos itself.
ZET_EXPORT uint64_t ZET_CALL ZetFileGetPos(ZetFile file) {
  return zet::guardedExport(0, [&] { return zet::fileGetPos(file); });
}

// The halves are joined before fileSetPos, whose answer is passed back whole.
ZET_EXPORT uint64_t ZET_CALL ZetFileSetPos(ZetFile file, uint32_t positionLow, uint32_t positionHigh) {
  return zet::guardedExport(0, [&] { return zet::fileSetPos(file, joinHalves(positionLow, positionHigh)); });
}

ZET_EXPORT uint32_t ZET_CALL ZetFileBitPos(ZetFile file) {
  return zet::guardedExport(0, [&] { return zet::fileBitPos(file); });
}

// fileByteAlign and fileAlign get their arguments unchanged; alignment is not checked here.
ZET_EXPORT void ZET_CALL ZetFileByteAlign(ZetFile file) {
  zet::guardedExport(zet::kNoResult, [&] { zet::fileByteAlign(file); });
}

ZET_EXPORT void ZET_CALL ZetFileAlign(ZetFile file, uint32_t alignment) {
  zet::guardedExport(zet::kNoResult, [&] { zet::fileAlign(file, alignment); });
}

ZET_EXPORT uint64_t ZET_CALL ZetFileSize(ZetFile file) {
  return zet::guardedExport(0, [&] { return zet::fileSize(file); });
}

// The fallback is 1, matching a null handle being at its end, so a read loop that stops at the end
// also stops on failure.
ZET_EXPORT int32_t ZET_CALL ZetFileAtEnd(ZetFile file) {
  return zet::guardedExport(1, [&] { return zet::fileAtEnd(file) ? 1 : 0; });
}

ZET_EXPORT int32_t ZET_CALL ZetFileIsInBuffer(ZetFile file, uint32_t positionLow, uint32_t positionHigh) {
  return zet::guardedExport(0, [&] {
    // The position is joined as in ZetFileSetPos.
    return zet::fileIsInBuffer(file, joinHalves(positionLow, positionHigh)) ? 1 : 0;
  });
}

// Time stamps pass through as 32-bit values in both directions.
ZET_EXPORT uint32_t ZET_CALL ZetFileGetTime(ZetFile file) {
  return zet::guardedExport(0, [&] { return zet::fileGetTime(file); });
}

ZET_EXPORT void ZET_CALL ZetFileSetTime(ZetFile file, uint32_t stamp) {
  zet::guardedExport(zet::kNoResult, [&] { zet::fileSetTime(file, stamp); });
}

// No length check here, unlike open and create: the name goes to fileErase as it is.
ZET_EXPORT int32_t ZET_CALL ZetFileErase(const char* name) {
  return zet::guardedExport(kNameCallFailed, [&] { return static_cast<int32_t>(zet::fileErase(name)); });
}

// The new name comes first, the existing one second; both are passed on unchecked.
ZET_EXPORT int32_t ZET_CALL ZetFileRename(const char* newName, const char* existingName) {
  return zet::guardedExport(kNameCallFailed,
                            [&] { return static_cast<int32_t>(zet::fileRename(newName, existingName)); });
}
}
