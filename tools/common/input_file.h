// Opening a file a tool reads. Only regular files (and block devices) are
// read: a FIFO or a terminal would block the tool until someone writes to
// it, and a folder has nothing to read.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace zet::tool {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// The open file, or null with `error` naming the file and the reason.
InputFile openInputFile(const std::string& name, std::string& error);

}  // namespace zet::tool
