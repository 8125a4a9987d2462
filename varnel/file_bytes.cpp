/*
 * Whole-file helpers over the platform file layer. readFileBytes checks for a regular file, opens
 * it and reads exactly its size when that fits maxBytes, closing the handle on every path once
 * opened. createFolder and replaceFile turn filesystem and platform failures into Status messages
 * that name the path.
 */
#include "varnel/file_bytes.h"

#include <filesystem>

#include "platform/file.h"

namespace varnel {

std::string partialFileName(const std::string& path) { return path + ".partial"; }

std::optional<std::string> readFileBytes(const std::string& path, std::size_t maxBytes) {
  if (!platform::isRegularFile(path.c_str())) return std::nullopt;
  const platform::FileHandle file = platform::openFile(path.c_str(), {});
  if (file == platform::kInvalidFile) return std::nullopt;
  std::optional<std::string> bytes;
  const std::optional<std::uint64_t> size = platform::fileSize(file);
  if (size && *size <= maxBytes) {
    std::string buffer(static_cast<std::size_t>(*size), '\0');
    // A short read leaves bytes empty, so a file that shrinks between fileSize and readFile gives
    // nothing rather than a partial string.
    if (platform::readFile(file, buffer.data(), buffer.size()) == static_cast<std::int64_t>(buffer.size())) {
      bytes = std::move(buffer);
    }
  }
  platform::closeFile(file);
  return bytes;
}

Status createFolder(const std::string& folder) {
  // An empty folder name counts as success without touching the filesystem.
  if (folder.empty()) return Status::success();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Status::failure("The folder \"" + folder + "\" cannot be made: " + error.message() + ".");
  return Status::success();
}

Status replaceFile(const std::string& path, const std::string& bytes) {
  if (!platform::replaceFileContents(path.c_str(), bytes)) {
    return Status::failure("\"" + path + "\" cannot be written.");
  }
  return Status::success();
}

}  // namespace varnel
