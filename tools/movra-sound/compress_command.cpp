/*
 * Runs the compress sub-command. The SWITCHES are read into a WriterSwitches, then the source is
 * opened through CSFileOpen with recordMessage as its callback. The writer is pointed at a newly
 * created output file, and CSFilePut is called again and again for chunks. Each put's result, the
 * writer's totals and the recorded messages are printed as one JSON object on stdout, while usage
 * problems go to stderr with their own exit status. addCompressCommand only binds the options; the
 * work runs once the whole command line has been parsed.
 */
#include "tools/movra-sound/compress_command.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/output_guard.h"
#include "tools/common/tool_main.h"
#include "tools/movra-sound/message_log.h"
#include "tools/movra-sound/sound_switches.h"
#include "zetutil.h"
#include "zetutil/core/bit_file.h"

namespace zet::sound_tool {

namespace {

constexpr std::int32_t kOutputBuffer = 65536;

// Bound to the command line by addCompressCommand. An unset putBytes means one second of sound per
// chunk, and an unset puts means no limit on the number of chunks.
struct CompressArguments {
  std::string source, out;
  std::optional<std::uint32_t> putBytes;
  std::optional<std::uint32_t> puts;
  bool restart = false;
  bool startOver = false;
  std::uint32_t leadMs = 0;
  std::uint32_t totalMs = 0;
  std::vector<std::string> switches;
};

struct WriterSwitches {
  std::uint32_t code = 0, pSwitch = 0, rate = 0, bits = 0, channels = 0;
  std::int32_t start = 0, end = 0;
  std::uint32_t track = 0, rawFormat = 0, skip = 0;
};

// CSFileCommandline is handed a writable NUL-terminated copy of the line. If anything but blanks
// is left after it has taken its switches, the line held a word it did not take, and the result is
// nullopt.
std::optional<WriterSwitches> readWriterSwitches(const std::string& line) {
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  WriterSwitches s;
  CSFileCommandline(text.data(), &s.code, &s.pSwitch, &s.rate, &s.bits, &s.channels, &s.start, &s.end, &s.track,
                    &s.rawFormat, &s.skip);
  if (!onlyBlanksLeft(text.data())) return std::nullopt;
  return s;
}

void print(const nlohmann::json& json) {
  // Indents by 2. Bytes that are not valid UTF-8, as a message may hold, are replaced instead of
  // making dump throw.
  std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int runCompress(const CompressArguments& arguments) {
  const std::string joined = joinSwitches(arguments.switches);
  const std::optional<WriterSwitches> s = readWriterSwitches(joined);
  if (!s) {
    std::cerr << "movra-sound: not a sound switch in \"" << joined << "\"\n";
    return tool::kUsage;
  }
  // Without a count of puts, starting over would keep the loop below running for ever, so the
  // combination is refused before anything is opened.
  if (arguments.startOver && !arguments.puts) {
    std::cerr << "movra-sound: --start-over needs --puts, or the puts would never end\n";
    return tool::kUsage;
  }
  // The output name is checked before the source is opened, so a refused name creates no file and
  // causes no open messages.
  if (const std::optional<std::string> refusal = tool::refuseOutput(arguments.out, {arguments.source}, true)) {
    return tool::fail(*refusal);
  }
  CSFile* file = CSFileOpen(arguments.source.c_str(), s->code, arguments.restart, arguments.startOver,
                            arguments.leadMs, arguments.totalMs, s->rate, s->bits, s->channels, s->start, s->end,
                            s->track, s->rawFormat, s->skip, recordMessage);
  nlohmann::json out;
  out["opened"] = file != nullptr;
  // A failed open still prints the JSON, so the messages recorded during the open are shown.
  if (!file) {
    out["messages"] = recordedMessages();
    print(out);
    return tool::kFailed;
  }
  ZetFile output = ZetFileCreate(kOutputBuffer, arguments.out.c_str());
  if (!output) {
    CSFileClose(file);
    return tool::fail("cannot create " + arguments.out);
  }
  CSFileSetOutput(file, output);
  // One second of sound in the source record's format.
  const std::uint32_t bytes = arguments.putBytes.value_or(file->source->rate * file->source->block);
  nlohmann::json chunks = nlohmann::json::array();
  // Runs until the --puts count is reached, or until CSFilePut returns 0. That 0 is kept in chunks
  // as the last entry.
  for (std::uint32_t made = 0; !arguments.puts || made < *arguments.puts; ++made) {
    const std::uint32_t result = CSFilePut(file, bytes);
    chunks.push_back(result);
    if (!result) break;
  }
  out["code"] = s->code;
  out["p_switch"] = s->pSwitch;
  out["chunks"] = chunks;
  out["total_decoded"] = file->total_decoded;
  out["total_written"] = file->total_written;
  CSFileClose(file);
  // The output is closed only after the writer it was handed. Messages are collected after both
  // closes, so any sent while closing are printed too.
  const bool written = fileCloseChecked(output);
  out["messages"] = recordedMessages();
  print(out);
  // The JSON has already been printed when a write failure is reported, so the chunk sizes are
  // shown either way.
  if (!written) return tool::fail("cannot write " + arguments.out);
  return tool::kFinished;
}

}  // namespace

Command addCompressCommand(CLI::App& app) {
  // Shared, so the storage CLI11 writes the options into outlives this function and stays
  // reachable from the run lambda.
  auto arguments = std::make_shared<CompressArguments>();
  CLI::App* compress = app.add_subcommand(
      "compress", "write SOURCE as compressed sound chunks to OUT and print the chunks' sizes as JSON");
  compress->add_option("SOURCE", arguments->source, "any source sound input reads")->required();
  compress->add_option("OUT", arguments->out, "the chunks, back to back")->required();
  compress->add_option("SWITCHES", arguments->switches,
                       "/L compression code (default 104), /P, and sound input's switches (/R /C /B /S /E /T /Y /D /K)");
  compress->add_option("--put", arguments->putBytes, "bytes of sound per chunk (default: one second)");
  compress->add_option("--puts", arguments->puts, "at most this many chunks");
  compress->add_flag("--restart", arguments->restart, "restart the source when it ends before the total");
  compress->add_flag("--start-over", arguments->startOver, "start again from the lead-in once the total is written");
  compress->add_option("--lead", arguments->leadMs, "milliseconds of silence before the sound");
  compress->add_option("--total", arguments->totalMs, "milliseconds of everything written, lead-in included");
  return {compress, [arguments] { return runCompress(*arguments); }};
}

}  // namespace zet::sound_tool
