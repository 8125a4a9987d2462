// The front end's compressor command line, IN OUT [switches] [/@"*HINTS"],
// turned into the values movra hands to media input, sound input and the
// encoder. Nothing here opens a file: the plan is made, then run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/common/encoder_tuning.h"
#include "tools/common/frontend_command_line.h"

namespace movra::compressor {

// /d: above 200 bytes per second, else a per cent of the input's own rate.
struct DataRate {
  std::uint32_t value = 400000;
  bool isPercent() const { return value <= 200; }
};

// /m as a fraction: up to 10 a multiple of the target, above 10 bytes per
// second for the maximum.
struct Peak {
  std::int32_t numerator = 3;
  std::int32_t denominator = 1;
  double quotient() const { return static_cast<double>(numerator) / denominator; }
  bool isMultiple() const { return quotient() <= 10; }
};

// GFileGet's filter values; smoothing in per cent, as written.
struct Filters {
  std::int32_t denoise = 0;
  std::int32_t smoothing = 0;
  std::int32_t contrast = 0;
  std::int32_t brightness = 100;
  float gamma = 1.0f;
  std::int32_t blackClamp = 0;

  // The smoothing as GFileGet takes it: per cent x 256 in both halves.
  std::int32_t smoothingAmounts() const;
  bool operator==(const Filters&) const = default;
};

// GFileOpen's arguments besides the name, the palette ones being unused for
// 32-bit pictures.
struct PictureOpen {
  std::uint32_t flags = 0;
  std::int32_t forcedNumerator = 0, forcedDenominator = 0;
  std::int32_t adjustedNumerator = 0, adjustedDenominator = 0;
  std::int32_t scaleWidth = 0, scaleHeight = 0;
  std::int32_t cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0;
  std::uint32_t firstFrame = 0, lastFrame = 0;
  bool operator==(const PictureOpen&) const = default;
};

// SFileOpen's arguments besides the name: 16-bit sound, the frame range as
// negative frame numbers so that sound and pictures start and end together.
struct SoundOpen {
  std::uint32_t rate = 0, bits = 16, channels = 0;
  std::int32_t start = 0, end = 0;
  std::uint32_t track = 0;
  std::uint32_t announcedBits = 0;  // /b for the track's header; 0: the input's
  bool operator==(const SoundOpen&) const = default;
};

// One entry of the hint text: output frames start..end (1-based) get their
// own data rate, peak and filters, and a key frame at the start on request.
struct Hint {
  std::uint32_t start = 0, end = 0;
  std::optional<DataRate> rate;
  std::optional<Peak> peak;
  bool key = false;
  Filters filters;
};

struct Plan {
  std::string input, output;
  std::optional<std::int64_t> owner;
  bool overwrite = false;
  PictureOpen pictures;
  Filters filters;
  std::optional<SoundOpen> sound;  // empty with /l-1
  std::uint32_t soundCode = 4;     // MovraMakeTrack's codec-and-quality value
  DataRate rate;
  Peak peak;
  std::uint32_t window = 8;
  std::optional<std::uint32_t> keyInterval;    // empty: one key frame per 10 seconds
  std::optional<std::uint32_t> changePercent;  // /j
  std::uint32_t pictureCode = 0;               // MovraMake's: scale mode, +100 grey, +1000 alpha
  std::optional<std::string> hints;            // /@ as given: "*FILE" or the text itself
  zet::tool::EncoderTuning tuning;             // --tuning=MODE, --effort=N
};

// The plan, or the usage error to print.
std::variant<Plan, std::string> planCompression(const zet::tool::FrontEndCommandLine& line);

// The hint text's entries, separated by line breaks or ';', fields by
// commas in the order start, end, rate, peak, key, contrast, smoothing,
// black clamp, brightness, gamma, de-noise; an empty field keeps the
// plan's value. Or the usage error naming the malformed entry.
std::variant<std::vector<Hint>, std::string> readHints(const std::string& text, const Plan& plan);

// Bytes per frame for a data rate: `inputBytesPerSecond` is the input's own
// rate (file size over duration), which a per cent applies to.
std::uint32_t targetFrameBytes(DataRate rate, double framesPerSecond, double inputBytesPerSecond);
std::uint32_t maximumFrameBytes(Peak peak, std::uint32_t target, double framesPerSecond);

}  // namespace movra::compressor
