// List sources: a list file (".LST" or ".LIST") whose lines name sources,
// or a numbered sequence given directly, served as one source whose
// entries are opened one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zetutil/media/input/list_line.h"
#include "zetutil/media/input/numbered_sequence.h"

namespace zet {

// Lists may name lists, this deep at most.
inline constexpr std::size_t kMaxListDepth = 8;

bool isListName(const std::string& name);

// What the list's lines name, one entry after another.
//
// An entry handed out: a name and its 1-based frame range (0: the open's
// defaults, all frames).
struct ListItem {
  std::string name;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

// How a list line's `/S` and `/E` are read. Pictures: a plain line's frame
// range (clamped to 1 and up), and on a sequence line files counted from the
// sequence's first number. Sound: a plain line's start and end as given (0
// when absent), and on a sequence line without a "*first-last" suffix the
// first and last number themselves (`/E0`: the first file only); a "*first"
// suffix alone is that one file. Sound uses every file of a sequence whole.
enum class ListNumbering { Pictures, Sound };

// Hands out the entries of a list in order, with repetitions and numbered
// sequences expanded; an empty name at the end of each pass.
class ListWalker {
 public:
  // Reads the list file (or takes `name` as the one line of a directly
  // given sequence). Empty when the file does not open or holds a line too
  // long to be one entry.
  static std::optional<ListWalker> open(const std::string& name,
                                        ListNumbering numbering = ListNumbering::Pictures);

  ListItem next();
  void rewind();

 private:
  struct RunningSequence {
    NumberedSequence sequence;
    std::int64_t firstNumber = 0;
    std::int64_t next = 0;
    std::int64_t end = 0;  // exclusive
    std::int32_t repeats = 0;
  };

  std::optional<ListItem> startSequence(const ListEntry& entry);
  NumberedSequenceRange soundSequenceRange(const NumberedSequence& sequence, const ListEntry& entry) const;
  ListItem plainItem(const ListEntry& entry) const;
  ListItem nextOfSequence();

  ListNumbering numbering_ = ListNumbering::Pictures;
  std::vector<std::string> lines_;
  std::size_t nextLine_ = 0;
  ListItem saved_;
  std::int32_t repeats_ = 0;
  std::optional<RunningSequence> running_;
};

}  // namespace zet
