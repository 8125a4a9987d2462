/*
 * Bytes go to a temporary file named after the target with .tmp appended. commit closes it and
 * renames it over the target, and the destructor deletes the temporary if commit never ran. A
 * failed write sets a flag that stays set, so later successful writes still end in a refused
 * commit.
 */
#include "tools/common/output_file.h"

#include <utility>

#include "platform/file.h"

namespace zet::tool {

OutputFile::OutputFile(std::string name)
    : name_(std::move(name)), temporary_(name_ + ".tmp"), file_(std::fopen(temporary_.c_str(), "wb")) {}

OutputFile::~OutputFile() {
  if (!file_) return;
  std::fclose(file_);
  platform::deleteFile(temporary_.c_str());
}

bool OutputFile::write(const void* bytes, std::size_t count) {
  if (!file_ || std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
  return !failed_;
}

bool OutputFile::writeAt(std::uint64_t offset, const void* bytes, std::size_t count) {
  // A failed seek marks the whole file failed, since the bytes would otherwise land in the wrong
  // place.
  if (!file_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
    failed_ = true;
    return false;
  }
  write(bytes, count);
  if (std::fseek(file_, 0, SEEK_END) != 0) failed_ = true;
  return !failed_;
}

bool OutputFile::commit() {
  if (!file_) return false;
  // file_ is cleared before the checks so the destructor does not close it a second time; on any
  // failure the temporary is deleted here instead.
  const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
  if (failed_ || !closed || platform::renameFile(temporary_.c_str(), name_.c_str()) != platform::FsResult::Ok) {
    platform::deleteFile(temporary_.c_str());
    return false;
  }
  return true;
}

}  // namespace zet::tool
