// Sound lists: a list file (".LST" or ".LIST") or a numbered sequence whose
// entries play one after another in one output format, each opened in turn
// as its own sound record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zetutil/media/input/gfile_list.h"
#include "zetutil/sound/input/sfile_open.h"

namespace zet {

bool isSoundListName(const std::string& name);

class SoundList {
 public:
  SoundList(ListWalker walker, SoundRequest entryRequest);
  ~SoundList();

  // Starts the list again; a start skip is dropped again from the first entries.
  void reset();

  ListWalker walker;
  SoundRequest entryRequest;  // the format and chain every entry is opened with
  std::unique_ptr<SFilePrivate> entry;
  std::uint64_t pendingSkip = 0;  // output bytes still to drop
  std::uint64_t restoreSkip = 0;
};

// Takes over `state` (its name set); null after a failure, which only an
// empty list reports.
SFilePrivate* openSoundList(std::unique_ptr<SFilePrivate> state, const std::string& name, const SoundRequest& request);

// The next bytes of the current entry, moving to the next entry when it ended.
std::uint32_t getFromSoundList(SFilePrivate& state, std::uint8_t* buffer, std::uint32_t bytes);

}  // namespace zet
