// movra-frames: opens a source through media input and prints its record
// (info), or writes every frame GFileGet delivers to a file (get).
//
//   movra-frames info SOURCE [SWITCHES...]
//   movra-frames get SOURCE OUT [--reset] [--overwrite] [SWITCHES...]
//
// SWITCHES are the common input switches (/S, /E, /Z, /F, ...), joined by
// single blanks and read by GFileCommandLine.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/json_text.h"
#include "tools/common/output_file.h"
#include "tools/common/output_guard.h"
#include "tools/common/record_json.h"
#include "tools/common/tool_main.h"
#include "tools/common/input_switches.h"

namespace {

using zet::tool::InputSwitches;
using zet::tool::readInputSwitches;
namespace tool = zet::tool;
using tool::Json;
using tool::Messages;

// The messages of the whole run, whichever callback call made them, printed in the JSON.
Messages messages;

// A null text is kept as an empty string.
std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  messages.emplace_back(level, text ? text : "");
  return 0;
}

struct Arguments {
  std::string source, out;
  bool reset = false;
  bool overwrite = false;
  std::vector<std::string> switches;
};

// Hands every parsed switch to GFileOpen in its argument order. The messages go to recordMessage.
GFile* openSource(const Arguments& arguments, const InputSwitches& s) {
  return GFileOpen(arguments.source.c_str(), s.flags, s.forcedNumerator, s.forcedDenominator, s.adjustedNumerator,
                   s.adjustedDenominator, s.scaleWidth, s.scaleHeight, s.cropLeft, s.cropTop, s.cropWidth,
                   s.cropHeight, s.firstFrame, s.lastFrame, s.framesPerPalette, s.paletteStart, s.paletteSize,
                   s.rotatingEntries, s.systemColours, s.halftoning, s.paletteFile, nullptr, recordMessage);
}

void print(const Json& json) { std::cout << tool::jsonText(json); }

// On failure it prints only opened and messages. The record fields come only from an open file,
// which is closed after printing.
int printInfo(const Arguments& arguments, const InputSwitches& switches) {
  GFile* file = openSource(arguments, switches);
  Json out;
  out["opened"] = file != nullptr;
  if (file) tool::addRecordFields(out, *file);
  out["messages"] = tool::messagesJson(messages);
  print(out);
  if (file) GFileClose(file);
  return file ? tool::kFinished : tool::kFailed;
}

// The delivered frame as the file stores it: 32-bit pixels B, G, R, A, or
// the palette and the indices; rows top-down without padding.
bool appendFrame(tool::OutputFile& out, const GFile& file) {
  const std::size_t pixelBytes = file.true_color ? 4 : 1;
  // A paletted frame is written as the whole palette array and then its indices. Each frame in OUT
  // is therefore sizeof palette + width x height bytes.
  if (!file.true_color && !out.write(file.palette, sizeof file.palette)) return false;
  for (std::uint32_t y = 0; y < file.height; ++y) {
    // Copies only width x pixelBytes bytes of each row and skips any pitch beyond that. At width 3
    // in true colour with pitch 16, each row gives 12 bytes.
    if (!out.write(file.pixels + std::size_t{y} * file.pitch, std::size_t{file.width} * pixelBytes)) return false;
  }
  return true;
}

int runGet(const Arguments& arguments, const InputSwitches& switches) {
  // The palette file is an input too, so OUT may not clash with it either.
  std::vector<std::string> inputs{arguments.source};
  if (switches.paletteFile[0] != '\0') inputs.emplace_back(switches.paletteFile);
  if (const std::optional<std::string> refusal = tool::refuseOutput(arguments.out, inputs, arguments.overwrite)) {
    return tool::fail(*refusal);
  }
  GFile* file = openSource(arguments, switches);
  Json out;
  out["opened"] = file != nullptr;
  if (!file) {
    out["messages"] = tool::messagesJson(messages);
    print(out);
    return tool::kFailed;
  }
  // Written beside OUT and moved over it at the end, also when a frame did
  // not come: OUT then keeps the frames that came.
  tool::OutputFile frames(arguments.out);
  if (!frames.isOpen()) {
    GFileClose(file);
    return tool::fail("cannot create " + arguments.out);
  }
  Json paletteChanged = Json::array();
  Json frameBytes = Json::array();
  std::uint32_t delivered = 0;
  bool complete = true;
  bool written = true;
  // With --reset a second pass runs after GFileReset. It is skipped when the first pass lost a
  // frame or a write failed.
  for (int pass = 0; pass < (arguments.reset ? 2 : 1) && complete && written; ++pass) {
    if (pass > 0) GFileReset(file);
    do {
      // Only a result of 1 delivers a frame. Any other result ends the pass and marks the run
      // incomplete.
      if (GFileGet(file, switches.denoise, switches.smoothingAmounts(), switches.contrast, switches.brightness,
                   switches.gamma, switches.blackClamp) != 1) {
        complete = false;
        break;
      }
      ++delivered;
      paletteChanged.push_back(file->palette_changed);
      frameBytes.push_back(file->frame_bytes);
      // A failed write ends the pass after this frame. delivered and the arrays still count the
      // frame.
      written = appendFrame(frames, *file);
    } while (!file->last_frame && written);
  }
  // commit comes first so that it runs even after a failed append. written ends true only if both
  // succeeded.
  written = frames.commit() && written;
  // These fields are read after the last delivery, while the file is still open.
  out["delivered"] = delivered;
  out["width"] = file->width;
  out["height"] = file->height;
  out["true_color"] = file->true_color;
  out["frames_read"] = file->frames_read;
  out["output_frames"] = file->output_frames;
  out["palette_changed"] = paletteChanged;
  out["frame_bytes"] = frameBytes;
  out["messages"] = tool::messagesJson(messages);
  GFileClose(file);
  print(out);
  // A write failure is reported ahead of an incomplete delivery. The JSON has been printed either
  // way.
  if (!written) return tool::fail("cannot write " + arguments.out);
  return complete ? tool::kFinished : tool::kFailed;
}

int frames(int argc, char** argv) {
  CLI::App app{"Opens a source through media input and shows its record, or writes every frame it delivers.",
               "movra-frames"};
  app.get_formatter()->column_width(30);
  app.require_subcommand(1);
  // Media input's switches, which the tool joins by single blanks.
  constexpr const char* kSwitchesHelp =
      "media input's switches (/S /E /X /Y /W /H /( /) /: /{ /} /[ /~ /] /Z /; /Q /I /U /F /A /$ /T /D /&), "
      "e.g. /S10 /E20 /A15";
  Arguments arguments;
  CLI::App* info = app.add_subcommand("info", "print the open record and the messages of the open as JSON");
  info->add_option("SOURCE", arguments.source, "any source media input reads")->required();
  info->add_option("SWITCHES", arguments.switches, kSwitchesHelp);

  CLI::App* get = app.add_subcommand(
      "get", "write every delivered frame to OUT (32-bit B, G, R, A, or the palette and indices; rows top-down) and "
             "print what came as JSON");
  get->add_option("SOURCE", arguments.source, "any source media input reads")->required();
  get->add_option("OUT", arguments.out, "the frames, back to back")->required();
  get->add_option("SWITCHES", arguments.switches, kSwitchesHelp);
  get->add_flag("--reset", arguments.reset, "after the last frame, reset and deliver every frame again");
  get->add_flag("--overwrite", arguments.overwrite, "replace OUT when it exists");

  if (const std::optional<int> status = tool::parseCommandLine(app, argc, argv)) return *status;
  std::string joined;
  // Joins the trailing words by single blanks, the form readInputSwitches reads.
  for (const std::string& word : arguments.switches) joined += (joined.empty() ? "" : " ") + word;
  const std::optional<InputSwitches> switches = readInputSwitches(joined);
  if (!switches) {
    std::cerr << "movra-frames: not a switch of media input in \"" << joined << "\"\n";
    return tool::kUsage;
  }
  // One subcommand is always parsed here, so kUsage is only a fallback.
  return info->parsed() ? printInfo(arguments, *switches) : get->parsed() ? runGet(arguments, *switches) : tool::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runTool("movra-frames", [&] { return frames(argc, argv); });
}
