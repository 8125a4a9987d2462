// movra-dump info: the header, what the reader makes of it, the track
// tables and a summary of the frame index, as JSON.
#include <cstdio>
#include <string>

#include "tools/common/exit_status.h"
#include "tools/common/movra_info.h"
#include "tools/movra-dump/commands.h"
#include "tools/movra-dump/open_reader.h"

namespace zet::dump {

int runInfo(const std::string& movie) {
  const Reader reader = openReader(movie, zet::tool::kMovraInfoOpenFlags);
  if (!reader) return zet::tool::kFailed;
  std::fputs(zet::tool::jsonText(zet::tool::movraInfo(*reader, movie)).c_str(), stdout);
  return zet::tool::kFinished;
}

}  // namespace zet::dump
