// zetutil's file-name exports.
#include "zetutil/core/export_guard.h"
#include "zetutil/core/file_name_helpers.h"
#include "zetutil/core/text_rules.h"
#include "zetutil.h"

extern "C" {

ZET_EXPORT char* ZET_CALL AddBackslash(char* path) {
  // A throw hands back the caller's own buffer pointer, just as success does; a null path comes
  // back null and untouched.
  return zet::guardedExport(path, [&] {
    if (path) zet::addSeparator(path);
    return path;
  });
}

ZET_EXPORT char* ZET_CALL HasExtension(const char* name) {
  // Null when the name is null, has no extension, or anything throws; otherwise a pointer into the
  // caller's own name.
  return zet::guardedExport(nullptr, [&] { return name ? zet::extensionOf(name) : nullptr; });
}

ZET_EXPORT void ZET_CALL ExpandFileName(char* name) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (name) zet::expandFileName(name);
  });
}

ZET_EXPORT uint8_t ZET_CALL GetDrive(char* name) {
  // The name is expanded in place first, so the byte returned is the first byte of its full path,
  // uppercased; a null name or a throw gives 0.
  return zet::guardedExport(0, [&]() -> uint8_t {
    if (!name) return 0;
    zet::expandFileName(name);
    return zet::asciiUpper(static_cast<unsigned char>(name[0]));
  });
}

ZET_EXPORT int32_t ZET_CALL IsDirectory(char* name, int32_t stay) {
  // 1 only for a non-null name that names a directory; the buffer may be rewritten to its full
  // form even when the answer is 0.
  return zet::guardedExport(0, [&] { return name && zet::isDirectoryName(name, stay != 0) ? 1 : 0; });
}

ZET_EXPORT void ZET_CALL GetFilePieces(char* path, uint8_t drive, uint8_t directory, uint8_t name,
                                       uint8_t extension) {
  zet::guardedExport(zet::kNoResult, [&] {
    // Each nonzero flag keeps that piece of the full path, and the result replaces the path in
    // place.
    if (path) zet::keepFilePieces(path, {drive != 0, directory != 0, name != 0, extension != 0});
  });
}

ZET_EXPORT char* ZET_CALL GetTempName(char* out, const char* directory, const char* prefix, uint32_t number) {
  return zet::guardedExport(out, [&] {
    if (out) zet::makeTempName(out, directory, prefix, number);
    return out;
  });
}

ZET_EXPORT int32_t ZET_CALL CheckForDup(const char* inputName, const char* outputName) {
  // 1 when the names differ; 0 when they lead to one file (the user is told) or when something
  // throws.
  return zet::guardedExport(0, [&] { return zet::namesDiffer(inputName, outputName) ? 1 : 0; });
}

ZET_EXPORT int32_t ZET_CALL overwrite(const char* name, int32_t useDialog) {
  // A null name counts as permission: 1 without asking.
  return zet::guardedExport(0, [&] { return !name || zet::mayOverwrite(name, useDialog != 0) ? 1 : 0; });
}

ZET_EXPORT uint64_t ZET_CALL zetfilesize(const char* name) {
  // 0 stands both for an empty file and for one that cannot be opened.
  return zet::guardedExport(0, [&] { return zet::fileSizeOf(name); });
}
}
