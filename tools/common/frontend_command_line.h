// The command lines the front end starts its programs with: names first,
// taken by position, then Windows-style switches ("/D400000", "/@*hints",
// "/#1234" naming the front end as the owner, "/!" for a quick play).
// Names are taken out before any switch reader sees the line, because a
// Linux path is full of '/' ("/home/ann/s10/clip.avi" holds "/s10").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zet::tool {

// The exit status of a front-end program the user cancelled (Cancel or
// Ctrl-C, after the question).
inline constexpr int kFrontEndCancelled = 3;

// How many leading arguments are names. The player takes every leading
// argument that is not a switch word; the other programs a fixed count.
struct NameRule {
  int count = 0;
  bool untilFirstSwitch = false;
};

struct FrontEndCommandLine {
  std::vector<std::string> names;
  // Every other argument joined by single blanks, a value holding blanks
  // quoted behind its letter ("/@*my hints" comes back as "/@\"*my hints\""),
  // ready for zetutil's switch readers.
  std::string switches;
  std::optional<std::int64_t> owner;      // "/#N": the front end's process id
  bool quickPlay = false;                 // "/!"
  bool help = false;                      // "--help", "-h" or "/?"
  bool version = false;                   // "--version"
  std::vector<std::string> longOptions;   // any other "--word", for the tool to judge
};

// A switch word: '/' and a letter, '!', '#' or '?', with no further '/'.
bool isSwitchWord(std::string_view word);

// The command line, or the usage error to print ("missing the output name",
// "\"/#x\" is not a process number").
std::variant<FrontEndCommandLine, std::string> readFrontEndCommandLine(std::span<const std::string> arguments,
                                                                      NameRule rule);

// The first "--word" other than --help and --version: the programs that take
// no long option name it as unknown before they count the names, so that
// "movraconv --no-such-option" is told about the option.
std::optional<std::string> unknownLongOption(std::span<const std::string> arguments);

// What is left of a switch line once every reader has cut its switches out,
// without the blanks around it; empty when nothing is.
std::string leftoverSwitches(std::string_view line);

}  // namespace zet::tool
