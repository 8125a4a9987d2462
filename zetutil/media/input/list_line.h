// One line of a list file: a source name followed by optional switches.
//
// Media input, sound input and the front end's list editor all read list
// lines through `parseListLine`, so a line means the same thing everywhere:
//
//   clip.avi /S10 /E20      frames 10 to 20 of clip.avi
//   logo.bmp /L5            logo.bmp used five times in a row
//   # comment               skipped, as is an empty line
//
// Switches are whole blank-separated words after the first word: `/S`
// (first frame), `/E` (last frame) or `/L` (how many times the entry is
// used), the letter in either case, immediately followed by decimal digits.
// Everything before the trailing switch words, trimmed, is the name, so a
// path that holds "/s10" inside ("/home/ann/s10/clip.avi") is never cut.
// Names are taken as they stand: not unquoted, not resolved.
//
// The caller reads whole lines; a line longer than `kListLineMaxBytes` is
// reported as `ListLineKind::TooLong` (an error that fails the open) rather
// than being split into a bogus second entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zet {

inline constexpr std::size_t kListLineMaxBytes = 4096;
// "All frames": the last frame of an entry without `/E`.
inline constexpr std::int32_t kListLastFrameDefault = 1073741823;

struct ListEntry {
  std::string name;
  std::int32_t first = 1;                     // `/S`, 1-based
  std::int32_t last = kListLastFrameDefault;  // `/E`, 1-based, inclusive
  std::int32_t repeat = 0;                    // `/L`: 0 and 1 both mean once
  bool hasFirst = false;
  bool hasLast = false;
};

enum class ListLineKind {
  Entry,    // `entry` holds the name and its switches
  Skipped,  // an empty line or a comment
  TooLong,  // longer than kListLineMaxBytes
};

struct ListLine {
  ListLineKind kind = ListLineKind::Skipped;
  ListEntry entry;
};

// `line` is one line without its line break (a trailing "\r" is allowed and
// ignored). Switch values saturate at 2^31 - 1.
ListLine parseListLine(std::string_view line);

}  // namespace zet
