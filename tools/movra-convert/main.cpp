// movra-convert: reads a source through media input and writes its frames
// through media output (a flic, an AVI file or numbered still pictures),
// with sound for AVI from any source sound input reads or from raw PCM, then
// prints what the output record said.
//
//   movra-convert SOURCE OUTPUT [--overwrite] [--codec dib|rle8|mjpg]
//                 [--sound "FILE [SOUND SWITCHES]" | --sound FILE --pcm RATE:BITS:CHANNELS] [SWITCHES...]
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/exit_status.h"
#include "tools/common/input_handles.h"
#include "tools/common/input_switches.h"
#include "tools/common/media_conversion.h"
#include "tools/common/output_guard.h"
#include "tools/common/tool_main.h"
#include "tools/movra-convert/pcm_format.h"
#include "tools/movra-convert/sound_argument.h"
#include "zetutil.h"

namespace {

using Json = nlohmann::ordered_json;
using zet::convert_tool::PcmFormat;
using zet::convert_tool::SoundArgument;
using zet::tool::InputSwitches;
namespace tool = zet::tool;

// Every callback call as [level, text], a null text as null.
Json messages = Json::array();

// The callback that media input, sound input and output are all given. It returns 0 after keeping
// each message for the printed JSON.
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

// With no file, every field but created and messages is null, so a failed run prints the same
// keys. The caller passes no size while the file is open.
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

// The sound an AVI output asks for: raw PCM in the format --pcm names, or
// what sound input reads, in the source's own format.
struct SoundFeed {
  std::ifstream raw;
  zet::tool::SoundInput input;
  PcmFormat format;

  std::size_t read(void* buffer, std::size_t bytes) {
    // Reads from sound input when one is open. Otherwise it reads from the raw file, where gcount
    // makes the last read short and later reads 0.
    if (input) return tool::readSoundInput(*input, buffer, bytes);
    raw.read(static_cast<char*>(buffer), static_cast<std::streamsize>(bytes));
    return static_cast<std::size_t>(raw.gcount());
  }
};

int convert(const Arguments& arguments, const InputSwitches& switches, const std::optional<PcmFormat>& pcm,
            const std::optional<SoundArgument>& soundArgument) {
  // Every file the run reads, which refuseOutput weighs against OUTPUT: the source, the raw sound
  // or --sound file, and the palette file when one is named.
  std::vector<std::string> inputs{arguments.source};
  if (pcm) inputs.push_back(arguments.soundFile);
  if (soundArgument) inputs.push_back(soundArgument->name);
  if (switches.paletteFile[0] != '\0') inputs.emplace_back(switches.paletteFile);
  // Whether an existing output is replaced is the output's own question.
  if (const auto refusal = tool::refuseOutput(arguments.output, inputs, /*overwrite=*/true)) return tool::fail(*refusal);
  std::optional<SoundFeed> sound;
  // With --pcm the file is read as it stands, in the format --pcm gave. A file that cannot be
  // opened fails before any JSON is printed.
  if (pcm) {
    sound.emplace();
    sound->format = *pcm;
    sound->raw.open(arguments.soundFile, std::ios::binary);
    if (!sound->raw) return tool::fail("cannot read " + arguments.soundFile);
  } else if (soundArgument) {
    const SoundArgument& a = *soundArgument;
    sound.emplace();
    // Sound input opens with the switches parsed from --sound, and its messages go to the same
    // record.
    sound->input.reset(SFileOpen(a.name.c_str(), a.rate, a.bits, a.channels, a.start, a.end, a.track, a.rawFormat,
                                 a.skip, 0, recordMessage));
    if (!sound->input) {
      print(outputJson(nullptr, std::nullopt));
      return tool::kFailed;
    }
    // The format comes from what sound input reports after the open, not from the switches asked
    // for.
    sound->format = {sound->input->rate, sound->input->bits, sound->input->channels};
  }
  // The open flags depend on OUTPUT's kind as well as on the /F switches.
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
  // Set to false when a picture does not come. Frames already put stay in the output, but the run
  // reports failure.
  bool complete = true;
  // A do-while, so at least one picture is asked for. The loop ends after the frame that has
  // last_frame set.
  do {
    if (!tool::getPicture(*source, switches)) {
      complete = false;
      break;
    }
    if (sound) {
      // Each frame's sound is handed over before that frame's picture, pulled through
      // SoundFeed::read.
      tool::putSoundBeforeFrame(*file, sound->format.rate, sound->format.bits, sound->format.channels,
                                [&](void* buffer, std::size_t bytes) { return sound->read(buffer, bytes); });
    }
    OGFilePut(file, source->pixels, source->palette);
  } while (!source->last_frame);
  GFileClose(source);
  // The record is read while the output is still open. Its size is known only once OGFileClose
  // returns it.
  Json out = outputJson(file, std::nullopt);
  const bool failed = file->failed != 0;
  const std::uint64_t size = OGFileClose(file);
  out["size"] = size;
  print(out);
  // The run finishes only when every frame came, the output did not mark itself failed and the
  // close gave a non-zero size.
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
  // Maps the names --codec accepts to the codes set in ZET_AVI_CODEC. The IsMember check keeps
  // codecs.at from missing.
  const std::map<std::string, std::string> codecs{{"dib", "DIB "}, {"rle8", "mrle"}, {"mjpg", "MJPG"}};
  app.add_option("--codec", arguments.codec, "the AVI codec for this run (as ZET_AVI_CODEC)")
      ->check(CLI::IsMember({"dib", "rle8", "mjpg"}));
  CLI::Option* sound = app.add_option("--sound", arguments.soundFile,
                                      "sound for an AVI output: \"FILE [SOUND SWITCHES]\", any source sound input "
                                      "reads with its switches (/S /E /T /R /B /C ...), or with --pcm a raw file");
  CLI::Option* pcmOption =
      app.add_option("--pcm", arguments.pcm, "--sound is raw little-endian PCM of RATE:BITS:CHANNELS, e.g. 22050:16:2");
  // --pcm describes the --sound file, so it is refused without one.
  pcmOption->needs(sound);
  app.footer(tool::kExitStatusHelp);
  // A status here means parsing already decided the exit, as for help or a bad option.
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
  // Joins the trailing words by single blanks, so {"/S10", "/E20"} becomes "/S10 /E20" for
  // readInputSwitches.
  for (const std::string& word : arguments.switches) joined += (joined.empty() ? "" : " ") + word;
  const std::optional<InputSwitches> switches = tool::readInputSwitches(joined);
  if (!switches) {
    std::cerr << "movra-convert: not a switch of media input in \"" << joined << "\"\n";
    return tool::kUsage;
  }
  std::optional<SoundArgument> soundArgument;
  // With --pcm, --sound is a plain file name. Otherwise it is parsed as a name followed by sound
  // input's switches.
  if (!pcm && !arguments.soundFile.empty()) {
    soundArgument = zet::convert_tool::readSoundArgument(arguments.soundFile);
    if (!soundArgument) {
      std::cerr << "movra-convert: --sound wants a file name and sound input's switches, not \""
                << arguments.soundFile << "\"\n";
      return tool::kUsage;
    }
  }
  // Set in this process before convert runs, so the AVI output created there sees the chosen
  // codec.
  if (!arguments.codec.empty()) setenv("ZET_AVI_CODEC", codecs.at(arguments.codec).c_str(), 1);
  return convert(arguments, *switches, pcm, soundArgument);
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runTool("movra-convert", [&] { return run(argc, argv); });
}
