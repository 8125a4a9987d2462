// movra-dump: what a house video file holds (info), its pictures (video)
// and its sound (audio).
#include <CLI/CLI.hpp>

#include <string>

#include "tools/common/exit_status.h"
#include "tools/common/number_option.h"
#include "tools/common/output_guard.h"
#include "tools/common/pixel_limit_option.h"
#include "tools/common/tool_main.h"
#include "tools/movra-dump/commands.h"

namespace {

constexpr const char* kScaleHelp = "scale mode: 1..6, 7 for none, 0 keeps the file's";

// Exactly one subcommand runs, so they all share movie and output.
int dump(int argc, char** argv) {
  CLI::App app{"Shows what a house video file (.mvr) holds and decodes its pictures and sound.", "movra-dump"};
  app.get_formatter()->column_width(30);
  app.require_subcommand(1);
  std::string movie, output;
  bool overwrite = false;

  CLI::App* info = app.add_subcommand(
      "info", "print the header, flags, frame rate, track tables and a summary of the frame index as JSON");
  info->add_option("FILE", movie, "the house video file")->required();

  CLI::App* video = app.add_subcommand(
      "video", "write every frame as display-size pixels, bytes B, G, R, A, rows top-down, frames back to back");
  video->add_option("FILE", movie, "the house video file")->required();
  video->add_option("OUT", output, "the pixels, e.g. OUT.bgra")->required();
  // video and frame share these options. frame has no --alpha, so alpha stays false there.
  zet::dump::VideoOptions videoOptions;
  video->add_flag("--alpha", videoOptions.alpha, "fill A from the alpha plane [default: 255]");
  zet::tool::addNumberOption(*video, "--scale", videoOptions.scaleMode, 0u, 7u, "MODE", kScaleHelp);
  video->add_flag("--overwrite", overwrite, "replace OUT when it exists");

  CLI::App* frame = app.add_subcommand("frame", "write one frame as a binary PPM picture (P6), which image viewers open");
  frame->add_option("FILE", movie, "the house video file")->required();
  std::uint32_t frameNumber = 1;
  frame->add_option("N", frameNumber, "the frame, 1 for the first")
      ->required()
      ->check(CLI::Range(1u, 0xFFFFFFFFu).description(""));
  frame->add_option("OUT", output, "the picture, e.g. OUT.ppm")->required();
  zet::tool::addNumberOption(*frame, "--scale", videoOptions.scaleMode, 0u, 7u, "MODE", kScaleHelp);
  frame->add_flag("--overwrite", overwrite, "replace OUT when it exists");

  CLI::App* audio = app.add_subcommand(
      "audio", "write a track's decoded sound, frame after frame: 16-bit little-endian samples (unsigned bytes for "
               "an 8-bit track), channels interleaved");
  audio->add_option("FILE", movie, "the house video file")->required();
  std::uint32_t track = 0;
  // The range only makes CLI11 reject negative and non-numeric tracks. Tracks beyond the movie's
  // are refused later by runAudio.
  audio->add_option("TRACK", track, "the track, 0 for the first")->required()->check(CLI::Range(0u, 0xFFFFFFFFu).description(""));
  audio->add_option("OUT", output, "the samples, e.g. OUT.pcm")->required();
  audio->add_flag("--overwrite", overwrite, "replace OUT when it exists");

  // Every subcommand takes the pixel limit option.
  for (CLI::App* command : {info, video, frame, audio}) zet::tool::addMaxPixelsOption(*command);

  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;
  // info writes no file, so it runs before the output check, with output left empty.
  if (info->parsed()) return zet::dump::runInfo(movie);
  // OUT is checked against the movie before anything is read. Without --overwrite an existing OUT
  // is refused.
  if (const auto refusal = zet::tool::refuseOutput(output, {movie}, overwrite)) return zet::tool::fail(*refusal);
  if (video->parsed()) return zet::dump::runVideo(movie, output, videoOptions);
  if (frame->parsed()) return zet::dump::runFrame(movie, frameNumber, output, videoOptions);
  // Reached only for audio, since one subcommand is required and the others have returned.
  return zet::dump::runAudio(movie, track, output);
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-dump", [&] { return dump(argc, argv); });
}
