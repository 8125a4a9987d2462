// movra-convert: reads a source through media input and writes its frames
// through media output (a flic, an AVI file or numbered still pictures),
// with raw PCM sound for AVI, then prints what the output record said.
//
//   movra-convert SOURCE OUTPUT [--overwrite] [--codec dib|rle8|mjpg]
//                 [--sound FILE --pcm RATE:BITS:CHANNELS] [SWITCHES...]
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/exit_status.h"
#include "tools/common/input_switches.h"
#include "tools/common/media_conversion.h"
#include "tools/common/output_guard.h"
#include "tools/common/tool_main.h"
#include "tools/movra-convert/pcm_format.h"
#include "zetutil.h"

namespace {

using Json = nlohmann::ordered_json;
using zet::convert_tool::PcmFormat;
using zet::tool::InputSwitches;
namespace tool = zet::tool;

// Every callback call as [level, text], a null text as null.
Json messages = Json::array();

std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  messages.push_back(Json::array({level, text ? Json(text) : Json(nullptr)}));
  return 0;
}

struct Arguments {
  std::string source, output, codec, soundFile, pcm;
  bool overwrite = false;
  std::vector<std::string> switches;
};

void print(const Json& json) { std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n'; }

Json outputJson(const OGFile* file, std::optional<std::uint64_t> size) {
  Json out;
  out["created"] = file != nullptr;
  if (file) {
    out["frames"] = file->frames;
    out["size"] = size ? Json(*size) : Json(nullptr);
    out["kind"] = file->kind;
    out["depth"] = file->depth;
    out["failed"] = file->failed;
    out["name"] = file->name;
    out["first_name"] = file->first_name;
    out["description"] = file->description;
  } else {
    for (const char* field : {"frames", "size", "kind", "depth", "failed", "name", "first_name", "description"}) {
      out[field] = nullptr;
    }
  }
  out["messages"] = messages;
  return out;
}

int convert(const Arguments& arguments, const InputSwitches& switches, const std::optional<PcmFormat>& pcm) {
  std::vector<std::string> inputs{arguments.source};
  if (!arguments.soundFile.empty()) inputs.push_back(arguments.soundFile);
  if (switches.paletteFile[0] != '\0') inputs.emplace_back(switches.paletteFile);
  // Whether an existing output is replaced is the output's own question.
  if (const auto refusal = tool::refuseOutput(arguments.output, inputs, /*overwrite=*/true)) return tool::fail(*refusal);
  std::ifstream sound;
  if (pcm) {
    sound.open(arguments.soundFile, std::ios::binary);
    if (!sound) return tool::fail("cannot read " + arguments.soundFile);
  }
  GFile* source = tool::openPictures(arguments.source, switches,
                                     tool::openFlagsForOutput(arguments.output, switches.flags), nullptr,
                                     recordMessage);
  if (!source) {
    print(outputJson(nullptr, std::nullopt));
    return tool::kFailed;
  }
  OGFile* file = tool::createOutputFor(*source, arguments.output,
                                       arguments.overwrite ? tool::kOutputOverwriteUnasked : 0, recordMessage);
  if (!file) {
    GFileClose(source);
    print(outputJson(nullptr, std::nullopt));
    return tool::kFailed;
  }
  bool complete = true;
  do {
    if (!tool::getPicture(*source, switches)) {
      complete = false;
      break;
    }
    if (pcm) {
      tool::putSoundBeforeFrame(*file, pcm->rate, pcm->bits, pcm->channels, [&](void* buffer, std::size_t bytes) {
        sound.read(static_cast<char*>(buffer), static_cast<std::streamsize>(bytes));
        return static_cast<std::size_t>(sound.gcount());
      });
    }
    OGFilePut(file, source->pixels, source->palette);
  } while (!source->last_frame);
  GFileClose(source);
  Json out = outputJson(file, std::nullopt);
  const bool failed = file->failed != 0;
  const std::uint64_t size = OGFileClose(file);
  out["size"] = size;
  print(out);
  return complete && !failed && size != 0 ? tool::kFinished : tool::kFailed;
}

int run(int argc, char** argv) {
  CLI::App app{"Reads a source through media input and writes its frames as a flic, an AVI file or numbered still "
               "pictures, then prints the output record as JSON.",
               "movra-convert"};
  app.get_formatter()->column_width(34);
  Arguments arguments;
  app.add_option("SOURCE", arguments.source, "any source media input reads")->required();
  app.add_option("OUTPUT", arguments.output,
                 "the output: .flc (or no extension), .avi, .bmp, .jpg, .png, .tga, .tif, .pcx or .gif; still "
                 "pictures are numbered")
      ->required();
  app.add_option("SWITCHES", arguments.switches,
                 "media input's switches (/S /E /X /Y /W /H /Z /Q /I /U /F /A ...), e.g. /S10 /E20 /Z1");
  app.add_flag("--overwrite", arguments.overwrite, "replace existing output files without asking");
  const std::map<std::string, std::string> codecs{{"dib", "DIB "}, {"rle8", "mrle"}, {"mjpg", "MJPG"}};
  app.add_option("--codec", arguments.codec, "the AVI codec for this run (as ZET_AVI_CODEC)")
      ->check(CLI::IsMember({"dib", "rle8", "mjpg"}));
  CLI::Option* sound = app.add_option("--sound", arguments.soundFile, "raw little-endian PCM for an AVI output");
  CLI::Option* pcmOption = app.add_option("--pcm", arguments.pcm, "the sound's RATE:BITS:CHANNELS, e.g. 22050:16:2");
  sound->needs(pcmOption);
  pcmOption->needs(sound);
  app.footer(tool::kExitStatusHelp);
  if (const std::optional<int> status = tool::parseCommandLine(app, argc, argv)) return *status;

  std::optional<PcmFormat> pcm;
  if (!arguments.pcm.empty()) {
    pcm = zet::convert_tool::readPcmFormat(arguments.pcm);
    if (!pcm) {
      std::cerr << "movra-convert: --pcm wants RATE:BITS:CHANNELS with 8 or 16 bits and 1 or 2 channels, not \""
                << arguments.pcm << "\"\n";
      return tool::kUsage;
    }
  }
  std::string joined;
  for (const std::string& word : arguments.switches) joined += (joined.empty() ? "" : " ") + word;
  const std::optional<InputSwitches> switches = tool::readInputSwitches(joined);
  if (!switches) {
    std::cerr << "movra-convert: not a switch of media input in \"" << joined << "\"\n";
    return tool::kUsage;
  }
  if (!arguments.codec.empty()) setenv("ZET_AVI_CODEC", codecs.at(arguments.codec).c_str(), 1);
  return convert(arguments, *switches, pcm);
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runTool("movra-convert", [&] { return run(argc, argv); });
}
