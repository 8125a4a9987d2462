// A file a tool writes: the bytes go to NAME.tmp beside it, which replaces
// NAME in one step when the tool commits, so that a failure, Ctrl-C or
// running out of memory never leaves a half-written file under the final
// name nor a stale temporary file (the destructor removes it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zet::tool {

class OutputFile {
 public:
  explicit OutputFile(std::string name);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False when the temporary file could not be created.
  bool isOpen() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }
  bool write(const void* bytes, std::size_t count);
  // Writes over bytes already written from `offset` (a header whose sizes
  // are known only at the end); later writes go on at the end.
  bool writeAt(std::uint64_t offset, const void* bytes, std::size_t count);
  // Closes the temporary file and moves it over the final name; false when
  // anything written did not reach the disk or the move failed.
  bool commit();

 private:
  std::string name_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace zet::tool
