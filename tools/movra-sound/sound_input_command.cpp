/*
 * Implements info and get. The SWITCHES are read into an InputSwitches after CLI11 parsing, and
 * the source is opened through SFileOpen with recordMessage as its callback. info prints the
 * opened record's fields as JSON on stdout. get copies what SFileGet returns into the output file,
 * optionally a second time after SFileReset, and prints each call's byte count. Both print the
 * messages recorded during the open and the reads.
 */
#include "tools/movra-sound/sound_input_command.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/output_file.h"
#include "tools/common/output_guard.h"
#include "tools/common/tool_main.h"
#include "tools/movra-sound/message_log.h"
#include "tools/movra-sound/sound_switches.h"
#include "zetutil.h"

namespace zet::sound_tool {
namespace {

using Json = nlohmann::ordered_json;

// Bytes per SFileGet when --request is not given, and so also the size of the buffer each call
// fills.
constexpr std::uint32_t kDefaultRequest = 16384;
// A source that keeps answering 0 without reaching its end is given up.
constexpr int kMostEmptyGets = 1000;
constexpr const char* kSwitchesHelp = "sound input's switches (/R /C /B /S /E /T /Y /D /K), e.g. /R22050 /B8 /S1000";

struct InputSwitches {
  std::uint32_t rate = 0, bits = 0, channels = 0;
  std::int32_t start = 0, end = 0;
  std::uint32_t track = 0, rawFormat = 0, skip = 0;
};

struct InputArguments {
  std::string source, out;
  std::uint32_t request = kDefaultRequest;
  bool reset = false;
  std::vector<std::string> switches;
};

// The switch reader takes a writable NUL-terminated copy. A non-blank remainder means a word it
// did not take, and gives nullopt.
std::optional<InputSwitches> readInputSwitches(const std::string& line) {
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  InputSwitches s;
  SFileCommandLine(text.data(), &s.rate, &s.bits, &s.channels, &s.start, &s.end, &s.track, &s.rawFormat, &s.skip);
  if (!onlyBlanksLeft(text.data())) return std::nullopt;
  return s;
}

SFile* openSource(const InputArguments& arguments, const InputSwitches& s) {
  return SFileOpen(arguments.source.c_str(), s.rate, s.bits, s.channels, s.start, s.end, s.track, s.rawFormat,
                   s.skip, 0, recordMessage);
}

// Replaces invalid UTF-8, as may come from a message or a name, instead of letting dump throw.
void print(const Json& json) { std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n'; }

// The fields appear in this order in the output, since ordered_json keeps insertion order.
void addRecordFields(Json& out, const SFile& file) {
  out["name"] = std::string(file.name);
  out["type_name"] = std::string(file.type_name);
  out["at_end"] = file.at_end;
  out["rate"] = file.rate;
  out["bits"] = file.bits;
  out["channels"] = file.channels;
  out["block"] = file.block;
  out["source_rate"] = file.source_rate;
  out["source_bits"] = file.source_bits;
  out["source_channels"] = file.source_channels;
  out["source_block"] = file.source_block;
  out["type"] = file.type;
  out["remaining"] = file.remaining;
  out["length"] = file.length;
}

// The JSON, messages included, is printed even when the open fails. Only an opened record is
// closed.
int runInfo(const InputArguments& arguments, const InputSwitches& switches) {
  SFile* file = openSource(arguments, switches);
  Json out;
  out["opened"] = file != nullptr;
  if (file) addRecordFields(out, *file);
  out["messages"] = recordedMessages();
  print(out);
  if (!file) return tool::kFailed;
  SFileClose(file);
  return tool::kFinished;
}

int runGet(const InputArguments& arguments, const InputSwitches& switches) {
  // Refused before the source is opened, so nothing is read for an output that may not be written.
  if (const std::optional<std::string> refusal = tool::refuseOutput(arguments.out, {arguments.source}, true)) {
    return tool::fail(*refusal);
  }
  SFile* file = openSource(arguments, switches);
  Json out;
  out["opened"] = file != nullptr;
  if (!file) {
    out["messages"] = recordedMessages();
    print(out);
    return tool::kFailed;
  }
  tool::OutputFile sound(arguments.out);
  if (!sound.isOpen()) {
    SFileClose(file);
    return tool::fail("cannot create " + arguments.out);
  }
  // --request is checked to be positive, so the buffer is never empty.
  std::vector<std::uint8_t> buffer(arguments.request);
  Json returns = Json::array();
  std::uint64_t length = 0;
  bool ended = true;
  bool written = true;
  // One pass, or two with --reset. The second pass runs only if the first reached the end and
  // every write succeeded.
  for (int pass = 0; pass < (arguments.reset ? 2 : 1) && ended && written; ++pass) {
    if (pass > 0) SFileReset(file);
    int empty = 0;
    // Reads until the record reports its end; a failed write stops the pass at once.
    while (file->at_end == 0 && written) {
      const std::uint32_t got = SFileGet(file, buffer.data(), arguments.request);
      returns.push_back(got);
      length += got;
      written = sound.write(buffer.data(), got);
      // Counts zero results in a row. Any nonzero result restarts the count, so 999 zeros, then 1
      // byte, then 999 zeros never give up.
      empty = got == 0 ? empty + 1 : 0;
      if (empty == kMostEmptyGets) {
        ended = false;
        break;
      }
    }
  }
  SFileClose(file);
  // commit runs even after a failed write, and either failure counts as not written.
  written = sound.commit() && written;
  out["returns"] = returns;
  out["length"] = length;
  out["messages"] = recordedMessages();
  print(out);
  // A write failure is reported in preference to an unended sound. Either way the JSON was already
  // printed.
  if (!written) return tool::fail("cannot write " + arguments.out);
  return ended ? tool::kFinished : tool::fail("the sound gave nothing " + std::to_string(kMostEmptyGets) +
                                              " times in a row without ending");
}

// Reads the joined switches, then runs the command; bad switches are a usage error.
int runWithSwitches(const InputArguments& arguments, int (*run)(const InputArguments&, const InputSwitches&)) {
  const std::string joined = joinSwitches(arguments.switches);
  const std::optional<InputSwitches> switches = readInputSwitches(joined);
  if (!switches) {
    std::cerr << "movra-sound: not a sound switch in \"" << joined << "\"\n";
    return tool::kUsage;
  }
  return run(arguments, *switches);
}

}  // namespace

Command addInfoCommand(CLI::App& app) {
  // Shared with the run lambda, so the fields CLI11 fills stay alive until the command runs after
  // parsing.
  auto arguments = std::make_shared<InputArguments>();
  CLI::App* info = app.add_subcommand("info", "print the sound record and the messages of the open as JSON");
  info->add_option("SOURCE", arguments->source, "any source sound input reads")->required();
  info->add_option("SWITCHES", arguments->switches, kSwitchesHelp);
  return {info, [arguments] { return runWithSwitches(*arguments, runInfo); }};
}

Command addGetCommand(CLI::App& app) {
  auto arguments = std::make_shared<InputArguments>();
  CLI::App* get = app.add_subcommand(
      "get", "write the sound SFileGet delivers to OUT (plain PCM) and print each call's result as JSON");
  get->add_option("SOURCE", arguments->source, "any source sound input reads")->required();
  get->add_option("OUT", arguments->out, "the sound, back to back")->required();
  get->add_option("SWITCHES", arguments->switches, kSwitchesHelp);
  get->add_option("--request", arguments->request, "bytes asked of each SFileGet (default 16384)")
      ->check(CLI::PositiveNumber);
  get->add_flag("--reset", arguments->reset, "at the end, SFileReset and read the sound again");
  return {get, [arguments] { return runWithSwitches(*arguments, runGet); }};
}

}  // namespace zet::sound_tool
