/*
 * Builds the movra-compress command line with CLI11 and fills Options from it. Most options bind
 * straight into their fields, but three pass through locals: --rate is parsed by a validator that
 * stores options.rate itself, --sound-codec becomes the fftSound flag, and --key is copied into
 * keyInterval only when it was given, so the optional stays empty otherwise. The last two are
 * copied only after parseCommandLine returns with no status.
 */
#include "tools/movra-compress/options.h"

#include <CLI/CLI.hpp>

#include "tools/common/number_option.h"
#include "tools/common/picture_size.h"
#include "tools/common/tool_main.h"

namespace movra::compress {

std::optional<int> parseOptions(int argc, char** argv, Options& options) {
  CLI::App app{"Compresses a YUV4MPEG2 file (.y4m, 8-bit 4:2:0 or 4:4:4) or raw 32-bit BGRA frames, with an\n"
               "optional 16-bit PCM WAV sound track, into a house video file (.mvr). Ctrl-C stops and\n"
               "keeps a valid file of the frames done so far.\n"
               "--psnr compares the decoded RGB with the source RGB: luma Y = 0.299 R + 0.587 G + 0.114 B\n"
               "on both, PSNR = 10 log10(255^2 / MSE) over every pixel of every frame pooled into one mean.",
               "movra-compress"};
  app.get_formatter()->column_width(32);
  app.add_option("IN", options.input, "the pictures: .y4m, or raw BGRA frames (needs --size and --rate)")
      ->required();
  app.add_option("OUT", options.output, "the house video file to write")->required();
  std::string rate;
  zet::tool::addSizeOption(app, options.size, "picture size of raw input");
  // rate is only the raw text; the validator below stores the parsed value.
  app.add_option("--rate", rate, "frame rate of raw input: N frames per second, or N/D")
      ->type_name("N[/D]")
      ->check(CLI::Validator(
          [&](std::string& text) {
            // CLI11 takes a non-empty return as the error message and an empty string as success,
            // so the validator both checks and stores: "30000/1001" becomes {30000, 1001}, about
            // 29.97 per second.
            const std::optional<FrameRate> parsed = parseFrameRate(text, '/');
            if (!parsed) return "not a frame rate from 0.01 to 1000: " + text;
            options.rate = *parsed;
            return std::string();
          },
          ""));
  app.add_option("--wav", options.wav, "sound track: a 16-bit PCM WAV file")->type_name("FILE");
  CLI::Option* dataRate = zet::tool::addNumberOption(app, "--data-rate", options.dataRate, 1u, 0xFFFFFFFFu, "BYTES",
                                                     "target data rate in bytes per second");
  // excludes makes giving both --frame-bytes and --data-rate a usage error; run uses frameBytes in
  // place of dataRate / fps whenever it is nonzero.
  app.add_option("--frame-bytes", options.frameBytes, "target bytes per frame, instead of --data-rate")
      ->type_name("N")
      ->check(CLI::Range(1u, 0xFFFFFFFFu).description(""))
      ->excludes(dataRate);
  zet::tool::addNumberOption(app, "--peak", options.peak, 1.0, 1000.0, "X",
                             "largest frame, as a multiple of the target (1 to 1000)");
  // Held apart so that count() can tell an absent --key from a given one.
  std::uint32_t keyInterval = 0;
  CLI::Option* key =
      app.add_option("--key", keyInterval, "frames between key frames [default: 10 seconds' worth]")
          ->type_name("N");
  zet::tool::addNumberOption(app, "--window", options.window, 2u, 64u, "N", "look-ahead window in frames, 2 to 64");
  app.add_flag("--grey", options.grey, "compress the luma only");
  app.add_flag("--alpha", options.alpha, "keep the alpha channel of raw input");
  // capture_default_str shows this "dct" as the default in the help text.
  std::string soundCodec = "dct";
  app.add_option("--sound-codec", soundCodec, "sound coding")
      ->type_name("dct|fft")
      ->capture_default_str()
      ->check(CLI::IsMember({"dct", "fft"}).description(""));
  // Limited to 0..99 because run adds 100 for the fft codec: quality 50 with --sound-codec fft
  // gives codec 150.
  zet::tool::addNumberOption(app, "--sound-quality", options.soundQuality, 0u, 99u, "Q",
                             "sound quality, 0 (smallest) to 99");
  // The default 0 leaves the encoder's processor count alone: run calls MovraMakeSetMaxCPUs only
  // for a nonzero value.
  app.add_option("--threads", options.threads, "worker threads, 1 to 32 [default: every processor]")
      ->type_name("N")
      ->check(CLI::Range(1u, 32u).description(""));
  zet::tool::addTuningOptions(app, options.tuning);
  app.add_flag("--psnr", options.psnr, "read the file back and print the luma PSNR (formula above)");
  app.add_flag("--quiet", options.quiet, "no progress line");
  app.add_flag("--overwrite", options.overwrite, "replace OUT when it exists");

  // A status here (after --help or a usage error) is the exit status, returned as it is.
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return status;
  options.fftSound = soundCodec == "fft";
  // Left empty, run derives the interval as round(10 x fps): 25 fps gives 250, and a rate below
  // 0.1 gives at least 1.
  if (key->count() > 0) options.keyInterval = keyInterval;
  return std::nullopt;
}

}  // namespace movra::compress
