// What kind of file a name is: a house video file, an older-format file, or
// anything else; for a self-playing executable, the movie inside it and the
// player switches compiled into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/model/services.h"

namespace frontend {

inline constexpr int kOtherFile = 0;
inline constexpr int kMovraFile = 1;     // a house video file of a current version
inline constexpr int kPelkoFile = 2;     // the older house format
inline constexpr int kOldMovraFile = 16; // an old house video version; the user has been told

inline constexpr const char* kOldMovraFormat =
    "This Movra file uses an old or beta Movra file format - please re-Movra the original video file.";

struct DetectedType {
  int type = kOtherFile;
  std::uint64_t embeddedOffset = 0;  // where the movie starts; 0 for a plain file
  std::string embeddedSwitches;      // the player switches of a self-playing file
};

// The text compiled into a self-playing executable: trailing '~' removed,
// the first ':' before a digit starts the movie's offset (held at the
// largest 64-bit value rather than wrapping), and once one is found every
// ':' goes with the digits behind it; the rest are the player switches.
struct EmbeddedText {
  std::optional<std::uint64_t> offset;
  std::string switches;
};
EmbeddedText parseEmbeddedText(std::string_view text);

// The embedded text of an executable: the strings of its string block 1,
// at most 1023 UTF-16 units, each unit's low byte unless it is zero.
// Null when the file has no such block.
std::optional<std::string> readEmbeddedText(const std::string& fileName);

// `fileName` is opened as given. With `inspectPrograms`, a name ending in
// ".exe" (any case) is looked into for an embedded movie. A file that
// cannot be read, is too short, or whose movie offset lies beyond its end
// is kOtherFile. An old house video version shows kOldMovraFormat.
DetectedType detectFileType(const std::string& fileName, bool inspectPrograms, MessageBoxes& boxes);

}  // namespace frontend
