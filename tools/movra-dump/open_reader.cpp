#include "tools/movra-dump/open_reader.h"

#include "tools/common/input_file.h"
#include "tools/common/tool_main.h"
#include "zetutil/movra/reader/reader_last_error.h"

namespace zet::dump {

Reader openReader(const std::string& movie, std::uint32_t flags) {
  // The reader's own message does not say which file; it is checked here
  // first so that a missing file, a folder or a FIFO is named as such (and
  // a FIFO never blocks the open).
  std::string error;
  if (!zet::tool::openInputFile(movie, error)) {
    zet::tool::fail(error);
    return nullptr;
  }
  Reader reader(zet::MovraReaderOpen(movie.c_str(), flags));
  if (!reader) zet::tool::fail(movie + ": " + zet::MovraReaderLastError());
  return reader;
}

}  // namespace zet::dump
