// movra-frames: opens a source through media input and prints its record
// (info), or writes every frame GFileGet delivers to a file (get).
//
//   movra-frames info SOURCE [SWITCHES...]
//   movra-frames get SOURCE OUT [--reset] [SWITCHES...]
//
// SWITCHES are the common input switches (/S, /E, /Z, /F, ...), joined by
// single blanks and read by GFileCommandLine.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/tool_main.h"
#include "tools/movra-frames/input_switches.h"
#include "tools/movra-frames/record_json.h"

namespace {

using namespace zet::frames_tool;
namespace tool = zet::tool;

constexpr const char* kUsageText =
    "usage: movra-frames info SOURCE [SWITCHES...]\n"
    "       movra-frames get SOURCE OUT [--reset] [SWITCHES...]";

Messages messages;

std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  messages.emplace_back(level, text ? text : "");
  return 0;
}

struct Arguments {
  std::string verb, source, out;
  bool reset = false;
  std::string switches;
};

// Empty for a command line that is not understood.
std::optional<Arguments> readArguments(int argc, char** argv) {
  std::vector<std::string> positional;
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t wanted = !positional.empty() && positional[0] == "get" ? 3 : 2;
    if (argument.rfind("--", 0) == 0) {
      if (argument != "--reset" || positional.empty() || positional[0] != "get") return std::nullopt;
      arguments.reset = true;
    } else if (positional.size() < wanted) {
      positional.push_back(argument);
    } else {
      arguments.switches += (arguments.switches.empty() ? "" : " ") + argument;
    }
  }
  if (positional.empty()) return std::nullopt;
  arguments.verb = positional[0];
  if (arguments.verb == "info" && positional.size() == 2) {
    arguments.source = positional[1];
    return arguments;
  }
  if (arguments.verb == "get" && positional.size() == 3) {
    arguments.source = positional[1];
    arguments.out = positional[2];
    return arguments;
  }
  return std::nullopt;
}

GFile* openSource(const Arguments& arguments, const InputSwitches& s) {
  return GFileOpen(arguments.source.c_str(), s.flags, s.forcedNumerator, s.forcedDenominator, s.adjustedNumerator,
                   s.adjustedDenominator, s.scaleWidth, s.scaleHeight, s.cropLeft, s.cropTop, s.cropWidth,
                   s.cropHeight, s.firstFrame, s.lastFrame, s.framesPerPalette, s.paletteStart, s.paletteSize,
                   s.rotatingEntries, s.systemColours, s.halftoning, s.paletteFile, nullptr, recordMessage);
}

void print(const Json& json) {
  std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

int info(const Arguments& arguments, const InputSwitches& switches) {
  GFile* file = openSource(arguments, switches);
  Json out;
  out["opened"] = file != nullptr;
  if (file) addRecordFields(out, *file);
  out["messages"] = messagesJson(messages);
  print(out);
  if (file) GFileClose(file);
  return file ? tool::kFinished : tool::kFailed;
}

// The delivered frame as the file stores it: 32-bit pixels B, G, R, A, or
// the palette and the indices; rows top-down without padding.
bool appendFrame(std::FILE* out, const GFile& file) {
  const std::size_t pixelBytes = file.true_color ? 4 : 1;
  if (!file.true_color && std::fwrite(file.palette, 1, sizeof file.palette, out) != sizeof file.palette) return false;
  for (std::uint32_t y = 0; y < file.height; ++y) {
    const std::size_t rowBytes = std::size_t{file.width} * pixelBytes;
    if (std::fwrite(file.pixels + std::size_t{y} * file.pitch, 1, rowBytes, out) != rowBytes) return false;
  }
  return true;
}

int get(const Arguments& arguments, const InputSwitches& switches) {
  GFile* file = openSource(arguments, switches);
  Json out;
  out["opened"] = file != nullptr;
  if (!file) {
    out["messages"] = messagesJson(messages);
    print(out);
    return tool::kFailed;
  }
  std::FILE* frames = std::fopen(arguments.out.c_str(), "wb");
  if (!frames) {
    GFileClose(file);
    return tool::fail("cannot create " + arguments.out);
  }
  Json paletteChanged = Json::array();
  Json frameBytes = Json::array();
  std::uint32_t delivered = 0;
  bool complete = true;
  bool written = true;
  for (int pass = 0; pass < (arguments.reset ? 2 : 1) && complete && written; ++pass) {
    if (pass > 0) GFileReset(file);
    do {
      if (GFileGet(file, switches.denoise, switches.smoothingAmounts(), switches.contrast, switches.brightness,
                   switches.gamma, switches.blackClamp) != 1) {
        complete = false;
        break;
      }
      ++delivered;
      paletteChanged.push_back(file->palette_changed);
      frameBytes.push_back(file->frame_bytes);
      written = appendFrame(frames, *file);
    } while (!file->last_frame && written);
  }
  written = std::fclose(frames) == 0 && written;
  out["delivered"] = delivered;
  out["width"] = file->width;
  out["height"] = file->height;
  out["true_color"] = file->true_color;
  out["frames_read"] = file->frames_read;
  out["output_frames"] = file->output_frames;
  out["palette_changed"] = paletteChanged;
  out["frame_bytes"] = frameBytes;
  out["messages"] = messagesJson(messages);
  GFileClose(file);
  print(out);
  if (!written) return tool::fail("cannot write " + arguments.out);
  return complete ? tool::kFinished : tool::kFailed;
}

int frames(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsageText << "\n\nSWITCHES are media input's switches (/S /E /X /Y /W /H /( /) /: /{ /} /[ /~ /] "
                 "/Z /; /Q /I /U /F /A /$ /T /D /&).\n"
              << tool::kExitStatusHelp << '\n';
    return tool::kFinished;
  }
  const std::optional<Arguments> arguments = readArguments(argc, argv);
  if (!arguments) {
    std::cerr << kUsageText << '\n';
    return tool::kUsage;
  }
  const std::optional<InputSwitches> switches = readInputSwitches(arguments->switches);
  if (!switches) {
    std::cerr << "movra-frames: not a switch of media input in \"" << arguments->switches << "\"\n"
              << kUsageText << '\n';
    return tool::kUsage;
  }
  return arguments->verb == "info" ? info(*arguments, *switches) : get(*arguments, *switches);
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runTool("movra-frames", [&] { return frames(argc, argv); });
}
