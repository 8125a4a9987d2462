// Opening a movie for a command, reporting failure the way every command does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zetutil/movra/reader/movra_reader.h"

namespace zet::dump {

struct ReaderCloser {
  void operator()(zet::MovraReader* reader) const { zet::MovraReaderClose(reader); }
};
using Reader = std::unique_ptr<zet::MovraReader, ReaderCloser>;

// The open reader, or null after printing the reader's reason, with the
// file's name, to stderr.
Reader openReader(const std::string& movie, std::uint32_t flags);

}  // namespace zet::dump
