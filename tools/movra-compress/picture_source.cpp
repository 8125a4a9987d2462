#include "tools/movra-compress/picture_source.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/stat.h>

namespace movra::compress {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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
      luma[v] = 298 * (v - 16) + 128;
      blueFromCb[v] = 516 * (v - 128);
      greenFromCb[v] = -100 * (v - 128);
      greenFromCr[v] = -208 * (v - 128);
      redFromCr[v] = 409 * (v - 128);
    }
    for (int sum = kLowestSum; sum <= kHighestSum; ++sum) clamped[sum - kLowestSum] = static_cast<std::uint8_t>(std::clamp(sum, 0, 255));
  }

  std::uint8_t clamp(int term) const { return clamped[(term >> 8) - kLowestSum]; }

  std::array<int, 256> luma, blueFromCb, greenFromCb, greenFromCr, redFromCr;
  std::array<std::uint8_t, kHighestSum - kLowestSum + 1> clamped;
};

const Bt601Tables kBt601;

[[gnu::always_inline]] inline void yuvToBgra(int y, int cb, int cr, std::uint8_t* out) {
  const int c = kBt601.luma[y];
  out[0] = kBt601.clamp(c + kBt601.blueFromCb[cb]);
  out[1] = kBt601.clamp(c + kBt601.greenFromCb[cb] + kBt601.greenFromCr[cr]);
  out[2] = kBt601.clamp(c + kBt601.redFromCr[cr]);
  out[3] = 255;
}

std::uint64_t fileBytes(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

class RawSource : public PictureSource {
 public:
  explicit RawSource(File file) : file_(std::move(file)) {}
  bool next(std::vector<std::uint8_t>& pixels) override {
    pixels.resize(std::size_t{width} * height * 4);
    return std::fread(pixels.data(), 1, pixels.size(), file_.get()) == pixels.size();
  }

 private:
  File file_;
};

class Y4mSource : public PictureSource {
 public:
  Y4mSource(File file, bool fullChroma) : file_(std::move(file)), fullChroma_(fullChroma) {}

  std::size_t chromaWidth() const { return fullChroma_ ? width : (width + 1) / 2; }

  // One line, `kPixelsPerChroma` pixels to each chroma sample. The frames
  // are converted on the thread that feeds the encoder, so this is kept
  // free of per-pixel index arithmetic.
  template <std::uint32_t kPixelsPerChroma>
  void convertLine(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out) const {
    for (std::uint32_t x = 0; x < width; ++x) yuvToBgra(luma[x], cb[x / kPixelsPerChroma], cr[x / kPixelsPerChroma], out + 4 * x);
  }
  std::size_t chromaHeight() const { return fullChroma_ ? height : (height + 1) / 2; }
  std::size_t frameBytes() const { return std::size_t{width} * height + 2 * chromaWidth() * chromaHeight(); }

  bool next(std::vector<std::uint8_t>& pixels) override {
    char line[256];
    if (!std::fgets(line, sizeof line, file_.get()) || std::strncmp(line, "FRAME", 5) != 0) return false;
    planes_.resize(frameBytes());
    if (std::fread(planes_.data(), 1, planes_.size(), file_.get()) != planes_.size()) return false;
    const std::uint8_t* luma = planes_.data();
    const std::uint8_t* cb = luma + std::size_t{width} * height;
    const std::uint8_t* cr = cb + chromaWidth() * chromaHeight();
    pixels.resize(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
      const std::size_t chromaRow = (fullChroma_ ? y : y / 2) * chromaWidth();
      const std::uint8_t* lumaLine = luma + std::size_t{y} * width;
      std::uint8_t* out = pixels.data() + std::size_t{y} * width * 4;
      if (fullChroma_) {
        convertLine<1>(lumaLine, cb + chromaRow, cr + chromaRow, out);
      } else {
        convertLine<2>(lumaLine, cb + chromaRow, cr + chromaRow, out);
      }
    }
    return true;
  }

 private:
  File file_;
  bool fullChroma_;
  std::vector<std::uint8_t> planes_;
};

bool endsWith(const std::string& text, const char* tail) {
  const std::size_t length = std::strlen(tail);
  return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

std::unique_ptr<PictureSource> openY4m(File file, const std::string& name, std::string& error) {
  char header[1024];
  if (!std::fgets(header, sizeof header, file.get()) || std::strncmp(header, "YUV4MPEG2 ", 10) != 0) {
    error = "not a YUV4MPEG2 file";
    return nullptr;
  }
  std::uint32_t width = 0, height = 0, rateNum = 0, rateDiv = 0;
  bool fullChroma = false;
  for (char* field = std::strtok(header + 10, " \n"); field; field = std::strtok(nullptr, " \n")) {
    if (field[0] == 'W') width = static_cast<std::uint32_t>(std::strtoul(field + 1, nullptr, 10));
    if (field[0] == 'H') height = static_cast<std::uint32_t>(std::strtoul(field + 1, nullptr, 10));
    if (field[0] == 'F') std::sscanf(field + 1, "%u:%u", &rateNum, &rateDiv);
    if (field[0] == 'C') {
      if (std::strncmp(field, "C444", 4) == 0 && std::strcmp(field, "C444alpha") != 0) {
        fullChroma = true;
      } else if (std::strncmp(field, "C420", 4) != 0) {
        error = std::string("unsupported colour space ") + field + " (4:2:0 and 4:4:4, 8-bit, are read)";
        return nullptr;
      }
    }
  }
  if (width == 0 || height == 0 || rateNum == 0 || rateDiv == 0) {
    error = "the YUV4MPEG2 header lacks a size or a frame rate";
    return nullptr;
  }
  const long headerEnd = std::ftell(file.get());
  auto source = std::make_unique<Y4mSource>(std::move(file), fullChroma);
  source->width = width;
  source->height = height;
  source->rateNum = rateNum;
  source->rateDiv = rateDiv;
  // Frames are "FRAME" + parameters + a line end, then the planes; the
  // usual plain "FRAME\n" gives the count.
  source->frames = static_cast<std::uint32_t>((fileBytes(name) - static_cast<std::uint64_t>(headerEnd)) /
                                              (source->frameBytes() + 6));
  return source;
}

}  // namespace

std::unique_ptr<PictureSource> openPictureSource(const std::string& name, const RawFormat& raw,
                                                 std::string& error) {
  File file(std::fopen(name.c_str(), "rb"));
  if (!file) {
    error = "cannot open " + name;
    return nullptr;
  }
  if (endsWith(name, ".y4m")) return openY4m(std::move(file), name, error);
  if (raw.width == 0 || raw.height == 0 || raw.rateNum == 0 || raw.rateDiv == 0) {
    error = "raw input needs --size and --rate";
    return nullptr;
  }
  auto source = std::make_unique<RawSource>(std::move(file));
  source->width = raw.width;
  source->height = raw.height;
  source->rateNum = raw.rateNum;
  source->rateDiv = raw.rateDiv;
  source->frames = static_cast<std::uint32_t>(fileBytes(name) / (std::uint64_t{raw.width} * raw.height * 4));
  return source;
}

}  // namespace movra::compress
