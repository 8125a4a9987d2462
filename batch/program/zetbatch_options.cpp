/*
 * Turns zetbatch's argument words, read left to right, into ZetbatchOptions or into the first
 * usage error met; countOf checks the numbers given to --slots and --threads.
 */
#include "batch/program/zetbatch_options.h"

#include <charconv>
#include <string_view>

namespace batch {
namespace {

std::optional<unsigned> countOf(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole word must be a decimal count above zero: "4" gives 4, while "", "0", "4x", "-1" and
  // values past unsigned's range give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

}  // namespace

std::variant<ZetbatchOptions, std::string> readZetbatchOptions(int argc, const char* const* argv) {
  ZetbatchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Help and version end the reading at once, so later words go unchecked; an error in an
    // earlier word still wins.
    if (word == "--help" || word == "-h" || word == "/?") {
      options.mode = ZetbatchOptions::Mode::Help;
      return options;
    }
    if (word == "--version") {
      options.mode = ZetbatchOptions::Mode::Version;
      return options;
    }
    if (word == "--cli") {
      options.terminal = true;
    } else if (word == "--slots" || word == "--threads") {
      if (i + 1 >= argc) return std::string(word) + " needs a number";
      const auto count = countOf(argv[++i]);
      if (!count) return std::string(word) + " takes a number above 0, not \"" + argv[i] + "\"";
      (word == "--slots" ? options.slots.slots : options.slots.threadsPerJob) = *count;
    } else if (word.starts_with("/#") || word == "/D" || word == "/d") {
      // The front end's window and its default list: the editor has no use
      // for either beyond being started with them.
    } else if (word == "run" && i == 1) {
      // "run" is a mode only as the first word; anywhere else it is read like any other bare word.
      if (i + 1 >= argc) return std::string("run needs a file of batch texts");
      options.mode = ZetbatchOptions::Mode::Run;
      options.runFile = argv[++i];
    } else if (word.starts_with("-")) {
      return "unknown option " + std::string(word);
    } else if (options.listFile.empty() && options.mode == ZetbatchOptions::Mode::Editor) {
      options.listFile = word;
    } else {
      return "unexpected argument \"" + std::string(word) + "\"";
    }
  }
  // run always shows its queue on the terminal, whether or not --cli was given.
  if (options.mode == ZetbatchOptions::Mode::Run) options.terminal = true;
  return options;
}

}  // namespace batch
