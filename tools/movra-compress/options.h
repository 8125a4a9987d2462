// The command line of movra-compress.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/common/encoder_tuning.h"
#include "tools/common/picture_size.h"
#include "tools/movra-compress/frame_rate.h"

namespace movra::compress {

struct Options {
  std::string input;
  std::string output;
  zet::tool::PictureSize size;  // 0x0: unset
  FrameRate rate;  // 0/0: unset
  std::string wav;
  std::uint32_t dataRate = 400000;  // bytes per second
  std::uint32_t frameBytes = 0;     // overrides the data rate when set
  double peak = 3.0;
  std::optional<std::uint32_t> keyInterval;
  std::uint32_t window = 8;
  bool grey = false;
  bool alpha = false;
  bool fftSound = false;
  std::uint32_t soundQuality = 50;
  std::uint32_t threads = 0;  // 0: every processor
  zet::tool::EncoderTuning tuning;
  bool psnr = false;
  bool quiet = false;
  bool overwrite = false;
};

// Reads the command line into `options`. Empty when the job can start;
// otherwise the exit status (after --help, or after naming what is wrong).
std::optional<int> parseOptions(int argc, char** argv, Options& options);

}  // namespace movra::compress
