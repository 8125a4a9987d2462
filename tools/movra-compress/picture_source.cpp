/*
 * Turns an input file into BGRA frames for the encoder. openPictureSource reads the first 32
 * bytes, rewinds, and opens a Y4mSource when the YUV4MPEG2 signature is there; otherwise it
 * refuses .y4m names and recognised foreign formats, then falls back to a RawSource sized from
 * --size and --rate. Each source gets width, height, rate and frames set before its first next(),
 * and each next() fills `pixels` with one width x height x 4 frame, returning false on a short
 * read. Y4mSource converts studio-range BT.601 through the shared kBt601 tables.
 */
#include "tools/movra-compress/picture_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <cstring>
#include <sys/stat.h>

#include "tools/common/input_file.h"
#include "tools/common/picture_size.h"

namespace movra::compress {
namespace {

using zet::tool::InputFile;

// Studio-range BT.601: Y in 16..235, chroma in 16..240 around 128. Each
// channel is (298 (Y - 16) + a chroma term + 128) >> 8, clamped to a byte;
// the terms come from tables, and the clamp from a table over every sum
// the terms can make, since the frames are converted on the thread that
// feeds the encoder.
struct Bt601Tables {
  static constexpr int kLowestSum = -277;  // (298 x -16 + 516 x -128 + 128) >> 8
  static constexpr int kHighestSum = 534;  // (298 x 239 + 516 x 127 + 128) >> 8

  Bt601Tables() {
    for (int v = 0; v < 256; ++v) {
      // The +128 that rounds the >> 8 is folded into the luma term, so the sums need no separate
      // rounding step.
      luma[v] = 298 * (v - 16) + 128;
      blueFromCb[v] = 516 * (v - 128);
      greenFromCb[v] = -100 * (v - 128);
      greenFromCr[v] = -208 * (v - 128);
      redFromCr[v] = 409 * (v - 128);
    }
    // Indexed by sum - kLowestSum: a sum of -10 maps to 0, 300 to 255, 100 to 100.
    for (int sum = kLowestSum; sum <= kHighestSum; ++sum) clamped[sum - kLowestSum] = static_cast<std::uint8_t>(std::clamp(sum, 0, 255));
  }

  // Example: Y 235 with Cb and Cr 128 gives 298 x 219 + 128 = 65390, >> 8 = 255; Y 16 gives 128 >>
  // 8 = 0.
  std::uint8_t clamp(int term) const { return clamped[(term >> 8) - kLowestSum]; }

  std::array<int, 256> luma, blueFromCb, greenFromCb, greenFromCr, redFromCr;
  std::array<std::uint8_t, kHighestSum - kLowestSum + 1> clamped;
};

const Bt601Tables kBt601;

[[gnu::always_inline]] inline void yuvToBgra(int y, int cb, int cr, std::uint8_t* out) {
  // The luma term is looked up once and shared by the three channels.
  const int c = kBt601.luma[y];
  out[0] = kBt601.clamp(c + kBt601.blueFromCb[cb]);
  out[1] = kBt601.clamp(c + kBt601.greenFromCb[cb] + kBt601.greenFromCr[cr]);
  out[2] = kBt601.clamp(c + kBt601.redFromCr[cr]);
  // Every Y4M colour space accepted has no alpha, so each pixel is opaque.
  out[3] = 255;
}

// 0 when fstat fails; for raw input that passes the size check and yields zero frames, which run
// refuses.
std::uint64_t fileBytes(std::FILE* file) {
  struct stat info {};
  return fstat(fileno(file), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

class RawSource : public PictureSource {
 public:
  explicit RawSource(InputFile file) : file_(std::move(file)) {}
  bool next(std::vector<std::uint8_t>& pixels) override {
    // The size check in openPictureSource makes every frame whole, so a false here means a read
    // failure or the end of the file.
    pixels.resize(std::size_t{width} * height * 4);
    return std::fread(pixels.data(), 1, pixels.size(), file_.get()) == pixels.size();
  }

 private:
  InputFile file_;
};

class Y4mSource : public PictureSource {
 public:
  Y4mSource(InputFile file, bool fullChroma) : file_(std::move(file)), fullChroma_(fullChroma) {}

  // Rounds up for 4:2:0: a width of 7 has 4 chroma samples per row.
  std::size_t chromaWidth() const { return fullChroma_ ? width : (width + 1) / 2; }

  // One line, `kPixelsPerChroma` pixels to each chroma sample. The frames
  // are converted on the thread that feeds the encoder, so this is kept
  // free of per-pixel index arithmetic.
  template <std::uint32_t kPixelsPerChroma>
  void convertLine(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out) const {
    // The divisor is a compile-time constant, so pixels 0 and 1 share chroma sample 0 without a
    // runtime division.
    for (std::uint32_t x = 0; x < width; ++x) yuvToBgra(luma[x], cb[x / kPixelsPerChroma], cr[x / kPixelsPerChroma], out + 4 * x);
  }
  // Same rounding for rows: a height of 5 gives 3 chroma rows in 4:2:0.
  std::size_t chromaHeight() const { return fullChroma_ ? height : (height + 1) / 2; }
  // Example: 4:2:0 at 1920x1080 holds 2073600 luma bytes plus 2 x 960 x 540 = 1036800 chroma
  // bytes, 3110400 in all.
  std::size_t frameBytes() const { return std::size_t{width} * height + 2 * chromaWidth() * chromaHeight(); }

  bool next(std::vector<std::uint8_t>& pixels) override {
    char line[256];
    // Each frame starts with a line beginning "FRAME"; any parameters after it are read past and
    // ignored. End of file or any other text ends the stream.
    if (!std::fgets(line, sizeof line, file_.get()) || std::strncmp(line, "FRAME", 5) != 0) return false;
    // A member buffer, so the allocation is reused from frame to frame.
    planes_.resize(frameBytes());
    if (std::fread(planes_.data(), 1, planes_.size(), file_.get()) != planes_.size()) return false;
    const std::uint8_t* luma = planes_.data();
    // The planes follow each other: all of Y, then Cb, then Cr.
    const std::uint8_t* cb = luma + std::size_t{width} * height;
    const std::uint8_t* cr = cb + chromaWidth() * chromaHeight();
    pixels.resize(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
      // In 4:2:0, rows 2k and 2k + 1 both read chroma row k.
      const std::size_t chromaRow = (fullChroma_ ? y : y / 2) * chromaWidth();
      const std::uint8_t* lumaLine = luma + std::size_t{y} * width;
      std::uint8_t* out = pixels.data() + std::size_t{y} * width * 4;
      // The template instance is chosen once per line, not per pixel.
      if (fullChroma_) {
        convertLine<1>(lumaLine, cb + chromaRow, cr + chromaRow, out);
      } else {
        convertLine<2>(lumaLine, cb + chromaRow, cr + chromaRow, out);
      }
    }
    return true;
  }

 private:
  InputFile file_;
  bool fullChroma_;
  std::vector<std::uint8_t> planes_;
};

bool endsWith(const std::string& text, const char* tail) {
  const std::size_t length = std::strlen(tail);
  return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// The colour spaces read: 8-bit 4:2:0 (whatever its chroma siting) and 4:4:4.
// Empty for any other (10-bit, 4:2:2, mono, with alpha).
std::optional<bool> fullChromaOf(const std::string& colourSpace) {
  // Chroma siting is ignored: every 4:2:0 variant is read by repeating each chroma sample over two
  // pixels and two rows.
  for (const char* halfChroma : {"420", "420jpeg", "420paldv", "420mpeg2"}) {
    if (colourSpace == halfChroma) return false;
  }
  if (colourSpace == "444") return true;
  return std::nullopt;
}

// Accepts only a positive decimal filling the rest of the field: "W0" or "W12a" give empty, which
// then shows up as a missing size.
std::optional<std::uint32_t> headerNumber(const char* text) {
  std::uint32_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, problem] = std::from_chars(text, end, value);
  if (problem != std::errc{} || stop != end || value == 0) return std::nullopt;
  return value;
}

std::unique_ptr<PictureSource> openY4m(InputFile file, const std::string& name, std::string& error) {
  char header[1024];
  if (!std::fgets(header, sizeof header, file.get()) || std::strncmp(header, "YUV4MPEG2 ", 10) != 0) {
    error = name + " is not a YUV4MPEG2 file";
    return nullptr;
  }
  std::optional<std::uint32_t> width, height;
  std::optional<FrameRate> rate;
  bool fullChroma = false;
  // strtok splits the header in place at spaces and the line end; fields other than W, H, F and C
  // are skipped, and a repeated field replaces the earlier one.
  for (char* field = std::strtok(header + 10, " \n"); field; field = std::strtok(nullptr, " \n")) {
    if (field[0] == 'W') width = headerNumber(field + 1);
    if (field[0] == 'H') height = headerNumber(field + 1);
    if (field[0] == 'F') {
      // YUV4MPEG2 writes rates with a colon, as in F30000:1001.
      rate = parseFrameRate(field + 1, ':');
      if (!rate) {
        error = name + ": frame rate " + (field + 1) + " is not read (a rate from 0.01 to 1000 frames per second is)";
        return nullptr;
      }
    }
    if (field[0] == 'C') {
      const std::optional<bool> full = fullChromaOf(field + 1);
      if (!full) {
        error = name + ": colour space " + field + " is not read (8-bit 4:2:0 and 4:4:4 are)";
        return nullptr;
      }
      fullChroma = *full;
    }
  }
  if (!width || !height || !rate) {
    error = name + ": the YUV4MPEG2 header lacks a size or a frame rate";
    return nullptr;
  }
  // kLargestSide bounds each side on its own, not the area.
  if (*width > zet::tool::kLargestSide || *height > zet::tool::kLargestSide) {
    error = name + ": pictures of " + std::to_string(*width) + "x" + std::to_string(*height) + " are not read (at most " +
            std::to_string(zet::tool::kLargestSide) + " on a side)";
    return nullptr;
  }
  // The position just past the header line is where the first frame begins.
  const long headerEnd = std::ftell(file.get());
  const std::uint64_t bytes = fileBytes(file.get());
  auto source = std::make_unique<Y4mSource>(std::move(file), fullChroma);
  source->width = *width;
  source->height = *height;
  source->rate = *rate;
  // Frames are "FRAME" + parameters + a line end, then the planes; the
  // usual plain "FRAME\n" gives the count.
  source->frames = static_cast<std::uint32_t>((bytes - static_cast<std::uint64_t>(headerEnd)) /
                                              (source->frameBytes() + 6));
  return source;
}

// Formats people hand to a compressor by mistake, told by their first bytes.
const char* foreignFormat(const unsigned char* start, std::size_t length) {
  // Matches `magic` at offset `at`, only when the bytes read reach that far.
  const auto begins = [&](const char* magic, std::size_t at = 0) {
    const std::size_t size = std::strlen(magic);
    return length >= at + size && std::memcmp(start + at, magic, size) == 0;
  };
  if (begins("\x89PNG\r\n\x1a\n")) return "a PNG picture";
  if (begins("\xff\xd8\xff")) return "a JPEG picture";
  if (begins("GIF87a") || begins("GIF89a")) return "a GIF picture";
  // "BM" alone is too common at the start of raw pixels, so four further header bytes must also
  // take fixed values.
  if (begins("BM") && length >= 18 && start[15] == 0 && start[16] == 0 && start[17] == 0 &&
      (start[14] == 12 || start[14] == 40 || start[14] == 56 || start[14] == 108 || start[14] == 124)) {
    return "a BMP picture";
  }
  // RIFF files are told apart by the form type at offset 8.
  if (begins("RIFF") && begins("AVI ", 8)) return "an AVI movie";
  if (begins("RIFF") && begins("WAVE", 8)) return "a WAV sound file (give it with --wav)";
  if (begins("MVR")) return "a house video file";
  if (begins("PLK2") || begins("PLK4")) return "an older house video file";
  if (begins("FLV") || begins("\x1a\x45\xdf\xa3") || begins("ftyp", 4)) return "a movie";
  return nullptr;
}

}  // namespace

std::unique_ptr<PictureSource> openPictureSource(const std::string& name, const RawFormat& raw,
                                                 std::string& error) {
  InputFile file = zet::tool::openInputFile(name, error);
  if (!file) return nullptr;
  unsigned char start[32] = {};
  // A file shorter than 32 bytes gives a smaller length; the zero fill keeps the rest defined, and
  // every test checks length first.
  const std::size_t length = std::fread(start, 1, sizeof start, file.get());
  // Rewound so that openY4m and RawSource both read from byte 0.
  std::rewind(file.get());
  if (length >= 10 && std::memcmp(start, "YUV4MPEG2 ", 10) == 0) return openY4m(std::move(file), name, error);
  // A .y4m name without the signature is reported as a broken YUV4MPEG2 file rather than read as
  // raw frames.
  if (endsWith(name, ".y4m")) {
    error = name + " is not a YUV4MPEG2 file";
    return nullptr;
  }
  if (const char* format = foreignFormat(start, length)) {
    error = name + " is " + format + ", which movra-compress does not read (it reads YUV4MPEG2 and raw BGRA frames)";
    return nullptr;
  }
  // A rate numerator of 0 means --rate was not given, since Options starts at 0/0.
  if (raw.width == 0 || raw.height == 0 || raw.rate.num == 0) {
    error = name + " is read as raw BGRA frames, which need --size and --rate";
    return nullptr;
  }
  const std::uint64_t frameBytes = std::uint64_t{raw.width} * raw.height * 4;
  const std::uint64_t bytes = fileBytes(file.get());
  // Example: 640x480 frames take 1228800 bytes, so a file of 2457601 bytes is refused. An empty
  // file passes with 0 frames, which run refuses.
  if (bytes % frameBytes != 0) {
    error = name + " holds " + std::to_string(bytes) + " bytes, not a whole number of " +
            std::to_string(raw.width) + "x" + std::to_string(raw.height) + " BGRA frames (" +
            std::to_string(frameBytes) + " bytes each): check --size";
    return nullptr;
  }
  auto source = std::make_unique<RawSource>(std::move(file));
  source->width = raw.width;
  source->height = raw.height;
  source->rate = raw.rate;
  // Exact, since the check above leaves no partial frame.
  source->frames = static_cast<std::uint32_t>(bytes / frameBytes);
  return source;
}

}  // namespace movra::compress
