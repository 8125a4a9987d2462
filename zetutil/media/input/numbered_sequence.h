// Numbered sequences of files: a name with `?` in place of the varying
// digits, optionally followed by the numbers of the first and last file:
//
//   shot????.tga*1-120   shot0001.tga to shot0120.tga
//   frame??.bmp*98-101   frame98.bmp, frame99.bmp, frame00.bmp, frame01.bmp
//   shot????.tga*5       from shot0005.tga on, no last number given
//
// For number k the `?`s, from right to left, receive k's decimal digits
// from the least significant up; `?`s beyond the digits receive '0' and
// digits beyond the leftmost `?` are dropped (hence the wrap from 99 to 00).
// Media input and sound input use this directly for a name given to them
// and for a list line whose name holds a `?`; the line's `/S` and `/E`
// count files from the sequence's first number (see `numberedSequenceRange`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zetutil/media/input/list_line.h"

namespace zet {

struct NumberedSequence {
  std::string pattern;                // the name without its suffix
  std::uint64_t first = 0;            // from "*first", else 0
  std::optional<std::uint64_t> last;  // from "*first-last"
};

bool isNumberedSequenceName(std::string_view name);

// Splits off the suffix: a '*' after the first `?`, digits, and optionally
// '-' and digits, ending the name. A '*' that does not start such a suffix
// stays part of the pattern. Null when the name holds no `?`.
std::optional<NumberedSequence> parseNumberedSequence(std::string_view name);

// The file name for number `number`.
std::string numberedSequenceFileName(std::string_view pattern, std::uint64_t number);

// The numbers an entry uses: k = S + first - 1 up to min(E + first - 1, last),
// with S and E from the line (S below 1 counts as 1). `lastKnown` is false
// when neither the suffix nor `/E` gives an end: the sequence then runs to
// the last consecutive file that exists, which the caller finds by opening.
// Signed, so that "/E0" on a sequence starting at 0 ends before it.
struct NumberedSequenceRange {
  std::int64_t first = 0;
  std::int64_t last = 0;  // inclusive; meaningful when lastKnown
  bool lastKnown = false;

  bool empty() const { return lastKnown && last < first; }
};
NumberedSequenceRange numberedSequenceRange(const NumberedSequence& sequence, const ListEntry& entry);

}  // namespace zet
