// palette_bench: the quality and speed of 8-bit delivery. On each sample
// photograph a palette of 256 colours (system colours never, halftoning
// never): the delivered picture's PSNR against the photograph and the
// milliseconds GFileBestPalette takes, beside a plain median cut written
// here and libimagequant when installed, and ours with the 20 static colours
// reserved. Then GFileGet's frames per second on a 640 x 480 32-bit source
// in 32 bits and in 8 bits, with a new palette every frame or one palette
// kept, halftoning on and off.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/peer_quantizer.h"
#include "tests/support/temp_dir.h"
#include "tools/common/exit_status.h"
#include "tools/common/tool_main.h"
#include "tools/sample-scene/sample_scene.h"
#include "zetutil.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_format.h"

namespace {

using movra::sample::Photograph;
using Rgb = std::array<std::uint8_t, 3>;

// Each name is loaded as mediaFolder()/name.ppm.
constexpr const char* kPhotographs[] = {"coffee", "hubble_deep_field", "astronaut"};

// Processor time of the whole process, so that other programs on the
// machine do not count and a peer's threads do.
double processorMilliseconds() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

// A photograph or a frame of B, G, R, A pixels as a BMP of `bits` (24 or 32).
bool writeBmp(const std::string& name, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
              const std::function<Rgb(std::uint32_t, std::uint32_t)>& colour) {
  // createImage reports failure with a nonzero result.
  zet::still::ImageDescriptor image;
  if (zet::still::createImage(image, width, height, bits) != 0) return false;
  // Three bytes a pixel at 24 bits and four at 32. The fourth byte is left as createImage set it.
  const std::uint32_t bytes = bits / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      std::uint8_t* pixel = image.row(y) + std::size_t{x} * bytes;
      // The pixel bytes are written in B, G, R order, the reverse of the Rgb that `colour`
      // returns.
      pixel[0] = c[2];
      pixel[1] = c[1];
      pixel[2] = c[0];
    }
  }
  return zet::still::stillFormatNamed("bmp")->write(name.c_str(), image, 0) == 0;
}

// photo.rgb packs R, G, B at three bytes a pixel, with i = y * width + x.
Rgb photoColour(const Photograph& photo, std::size_t i) {
  return {photo.rgb[3 * i], photo.rgb[3 * i + 1], photo.rgb[3 * i + 2]};
}

// One mean squared error over all three channels of every pixel, peak 255. An MSE of 6.5 gives 10
// log10(65025 / 6.5) ≈ 40.0 dB, and an exact match returns a fixed 99 in place of infinity.
double psnr(const Photograph& photo, const std::vector<Rgb>& palette, const std::vector<std::uint8_t>& indices) {
  double squares = 0;
  const std::size_t pixels = std::size_t{photo.width} * photo.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    const Rgb a = photoColour(photo, i);
    const Rgb& b = palette[indices[i]];
    for (int c = 0; c < 3; ++c) squares += double(a[c] - b[c]) * double(a[c] - b[c]);
  }
  const double mse = squares / double(pixels * 3);
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// done stays false when a quantizer could not run, which printResult shows as "(not built in)".
// milliseconds holds the shortest of the runs.
struct Result {
  bool done = false;
  double psnr = 0;
  double milliseconds = 0;
};

// systemColours goes straight into GFileOpen. bench passes 2 for its main row and 0 for the row
// labelled as reserving the 20 static colours.
GFile* openForPalette(const std::string& name, std::uint32_t systemColours) {
  return GFileOpen(name.c_str(), 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 0, systemColours, 2, nullptr,
                   nullptr, nullptr);
}

// Ours: GFileBestPalette timed on its own (it reads the picture too); the
// PSNR of the picture GFileGet delivers.
Result ours(const std::string& bmp, const Photograph& photo, std::uint32_t systemColours, unsigned runs) {
  Result result;
  // Starts huge so the first run's time replaces it; each later run can only lower it.
  result.milliseconds = 1e30;
  for (unsigned run = 0; run < runs; ++run) {
    // A fresh open each run, outside the timed span, so no run reuses another's state.
    GFile* source = openForPalette(bmp, systemColours);
    if (!source) return result;
    std::uint8_t palette[768] = {};
    const double start = processorMilliseconds();
    // Only this call is timed; the buffer holds 256 entries of three bytes.
    GFileBestPalette(source, palette, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 1.0f, 0);
    result.milliseconds = std::min(result.milliseconds, (processorMilliseconds() - start));
    GFileClose(source);
  }
  GFile* file = openForPalette(bmp, systemColours);
  // Quality comes from a separate, untimed open; any result from GFileGet other than 1 leaves done
  // false.
  if (!file || GFileGet(file, 0, 0, 0, 100, 1.0f, 0) != 1) return result;
  std::vector<Rgb> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = {file->palette[3 * i], file->palette[3 * i + 1], file->palette[3 * i + 2]};
  std::vector<std::uint8_t> indices;
  for (std::uint32_t y = 0; y < photo.height; ++y) {
    // Rows are copied one by one because the pitch can exceed the width; each row contributes
    // width one-byte indices.
    indices.insert(indices.end(), file->pixels + std::size_t{y} * file->pitch,
                   file->pixels + std::size_t{y} * file->pitch + photo.width);
  }
  GFileClose(file);
  result.psnr = psnr(photo, palette, indices);
  result.done = true;
  return result;
}

// A plain median cut: the box with the widest channel range is split at its
// median pixel along that channel; each box's colour is its mean.
std::vector<Rgb> medianCut(const Photograph& photo) {
  // A private copy, because nth_element reorders pixels within each box.
  std::vector<Rgb> pixels;
  for (std::size_t i = 0; i < std::size_t{photo.width} * photo.height; ++i) pixels.push_back(photoColour(photo, i));
  struct Box {
    std::size_t begin, end;
    int range = 0, channel = 0;  // the widest channel and its range
  };
  auto measure = [&](Box& box) {
    // Starting at -1 lets a flat channel with range 0 still be chosen, so every measured box has a
    // valid channel.
    box.range = -1;
    for (int c = 0; c < 3; ++c) {
      const auto [low, high] = std::minmax_element(pixels.begin() + box.begin, pixels.begin() + box.end,
                                                   [c](const Rgb& a, const Rgb& b) { return a[c] < b[c]; });
      if ((*high)[c] - (*low)[c] > box.range) {
        box.range = (*high)[c] - (*low)[c];
        box.channel = c;
      }
    }
  };
  std::vector<Box> boxes{{0, pixels.size()}};
  measure(boxes[0]);
  while (boxes.size() < 256) {
    const auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.range < b.range; });
    // A widest range of 0 means every box holds a single colour, so the cut stops with fewer than
    // 256 colours.
    if (widest->range <= 0) break;
    Box& box = *widest;
    const int channel = box.channel;
    // A box of pixels [0, 10) splits at 5 into [0, 5) and [5, 10). A range above 0 needs at least
    // two pixels, so both halves are non-empty.
    const std::size_t middle = box.begin + (box.end - box.begin) / 2;
    // Places the median pixel at `middle`, with no larger value before it and no smaller one
    // after, along the chosen channel.
    std::nth_element(pixels.begin() + box.begin, pixels.begin() + middle, pixels.begin() + box.end,
                     [channel](const Rgb& a, const Rgb& b) { return a[channel] < b[channel]; });
    Box upper{middle, box.end};
    // The lower half is shrunk and measured before push_back, which may reallocate and invalidate
    // both `box` and `widest`.
    box.end = middle;
    measure(box);
    measure(upper);
    boxes.push_back(upper);
  }
  std::vector<Rgb> palette;
  for (const Box& box : boxes) {
    std::uint64_t sum[3] = {};
    for (std::size_t i = box.begin; i < box.end; ++i) {
      for (int c = 0; c < 3; ++c) sum[c] += pixels[i][c];
    }
    // Never zero, since every split leaves both halves non-empty. Integer division truncates each
    // mean.
    const std::uint64_t n = box.end - box.begin;
    palette.push_back({static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                       static_cast<std::uint8_t>(sum[2] / n)});
  }
  return palette;
}

// Each pixel's nearest palette colour in 8 bits.
std::vector<std::uint8_t> nearestIndices(const Photograph& photo, const std::vector<Rgb>& palette) {
  // Caches the nearest index by packed 24-bit colour, so each distinct colour is searched against
  // the palette once.
  std::unordered_map<std::uint32_t, std::uint8_t> known;
  std::vector<std::uint8_t> indices;
  for (std::size_t i = 0; i < std::size_t{photo.width} * photo.height; ++i) {
    const Rgb c = photoColour(photo, i);
    const std::uint32_t key = std::uint32_t{c[0]} << 16 | c[1] << 8 | c[2];
    auto found = known.find(key);
    if (found == known.end()) {
      // Strict less-than keeps the earliest palette entry on ties.
      int best = 0, bestDistance = 1 << 30;
      for (std::size_t j = 0; j < palette.size(); ++j) {
        int distance = 0;
        for (int k = 0; k < 3; ++k) distance += (c[k] - palette[j][k]) * (c[k] - palette[j][k]);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = static_cast<int>(j);
        }
      }
      found = known.emplace(key, static_cast<std::uint8_t>(best)).first;
    }
    indices.push_back(found->second);
  }
  return indices;
}

// Only medianCut is timed; mapping to the nearest colours is outside the clock.
Result medianCutResult(const Photograph& photo, unsigned runs) {
  Result result;
  result.milliseconds = 1e30;
  std::vector<Rgb> palette;
  for (unsigned run = 0; run < runs; ++run) {
    const double start = processorMilliseconds();
    palette = medianCut(photo);
    result.milliseconds = std::min(result.milliseconds, (processorMilliseconds() - start));
  }
  result.psnr = psnr(photo, palette, nearestIndices(photo, palette));
  result.done = true;
  return result;
}

// The time covers the peer's palette and its remap together, since peerQuantize returns both. If
// it fails, the default Result is returned, which prints as not built in.
Result peerResult(const Photograph& photo, unsigned runs) {
  Result result;
  result.milliseconds = 1e30;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices;
  for (unsigned run = 0; run < runs; ++run) {
    const double start = processorMilliseconds();
    if (!zet::bench::peerQuantize(photo, palette, indices)) return Result{};
    result.milliseconds = std::min(result.milliseconds, (processorMilliseconds() - start));
  }
  result.psnr = psnr(photo, palette, indices);
  result.done = true;
  return result;
}

void printResult(const char* label, const Result& result) {
  if (result.done) {
    std::printf("  %-36s PSNR %6.2f dB  %8.1f ms\n", label, result.psnr, result.milliseconds);
  } else {
    std::printf("  %-36s (not built in)\n", label);
  }
}

// GFileGet over every frame of `pattern`; frames per second, leaving out
// the first frame when `afterFirst` (a kept palette with its cache warm).
double framesPerSecond(const std::string& pattern, std::uint32_t flags, std::uint32_t framesPerPalette,
                       std::uint32_t halftoning, bool afterFirst) {
  // The callers' labels give the settings: flags 0 is 32-bit and 2 is 8-bit delivery,
  // framesPerPalette 1 makes a new palette each frame and 0 keeps one, and halftoning 1 is on and
  // 2 off.
  GFile* file = GFileOpen(pattern.c_str(), flags, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, framesPerPalette, 0, 256, 0, 2,
                          halftoning, nullptr, nullptr, nullptr);
  if (!file) return 0;
  const std::uint32_t frames = file->output_frames;
  double start = processorMilliseconds();
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    if (GFileGet(file, 0, 0, 0, 100, 1.0f, 0) != 1) break;
    // Restarting the clock after frame 0 leaves out the first palette and its cache fill; the
    // divisor below drops that frame too.
    if (frame == 0 && afterFirst) start = processorMilliseconds();
  }
  const double seconds = (processorMilliseconds() - start) / 1000;
  GFileClose(file);
  return (afterFirst ? frames - 1 : frames) / seconds;
}

int bench(int argc, char** argv) {
  CLI::App app{"The quality and speed of palette reduction and 8-bit delivery."};
  unsigned runs = 3;
  // The shortest processor time of these runs is the one reported.
  app.add_option("--runs", runs, "runs of each palette; the shortest counts")->check(CLI::Range(1u, 100u));
  unsigned frames = 30;
  app.add_option("--frames", frames, "frames of the 640 x 480 source")->check(CLI::Range(2u, 99u));
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;

  zet::testing::TempDir dir;
  const std::string peer = zet::bench::quantizerPeerName();
  std::printf("256-colour palettes, dithering and halftoning off; shortest processor time of %u runs. Peer: %s\n",
              runs, peer.empty() ? "none built in" : peer.c_str());
  // libimagequant's OpenMP threads read this when the program starts.
  const char* threads = std::getenv("OMP_NUM_THREADS");
  if (!peer.empty() && (!threads || std::string(threads) != "1")) {
    std::printf("(the peer runs on every processor; OMP_NUM_THREADS=1 keeps it to one thread like ours)\n");
  }
  for (const char* name : kPhotographs) {
    const std::string file = movra::sample::mediaFolder() + "/" + name + ".ppm";
    const std::optional<Photograph> photo = movra::sample::loadPpm(file);
    if (!photo) return zet::tool::fail("cannot read the sample photograph " + file);
    const std::string bmp = dir.file(std::string(name) + ".bmp");
    if (!writeBmp(bmp, photo->width, photo->height, 24, [&](std::uint32_t x, std::uint32_t y) {
          return photoColour(*photo, std::size_t{y} * photo->width + x);
        })) {
      return zet::tool::fail("cannot write " + bmp);
    }
    std::printf("%s %ux%u\n", name, photo->width, photo->height);
    // 2: the row that reserves no static colours, following openForPalette's callers.
    const Result ourResult = ours(bmp, *photo, 2, runs);
    const Result median = medianCutResult(*photo, runs);
    const Result peerQuality = peerResult(*photo, runs);
    printResult("ours (GFileBestPalette, 6-bit cache)", ourResult);
    printResult("plain median cut (nearest colour)", median);
    printResult("libimagequant (its own remap)", peerQuality);
    printResult("ours, 20 static colours reserved", ours(bmp, *photo, 0, runs));
    // A positive difference means ours has the higher PSNR.
    std::printf("  ours - median cut: %+.2f dB", ourResult.psnr - median.psnr);
    if (peerQuality.done) std::printf("; ours - libimagequant: %+.2f dB", ourResult.psnr - peerQuality.psnr);
    std::printf("\n");
  }

  // The source: frames of a slow pan over the coffee photograph.
  const std::optional<Photograph> coffee = movra::sample::loadPpm(movra::sample::mediaFolder() + "/coffee.ppm");
  if (!coffee) return zet::tool::fail("cannot read the sample photograph");
  for (unsigned k = 0; k < frames; ++k) {
    // Frame k of `frames` along a pan and zoom over the photograph, as B, G, R, A at 640 x 480.
    const std::vector<std::uint8_t> bgra = movra::sample::panAndZoomFrame(*coffee, 640, 480, k, frames);
    char name[32];
    std::snprintf(name, sizeof name, "pan%02u.bmp", k);
    if (!writeBmp(dir.file(name), 640, 480, 32, [&](std::uint32_t x, std::uint32_t y) {
          const std::uint8_t* p = bgra.data() + (std::size_t{y} * 640 + x) * 4;
          return Rgb{p[2], p[1], p[0]};
        })) {
      return zet::tool::fail("cannot write the frames");
    }
  }
  // The range after "*" runs from 0 to frames - 1, the last index written above.
  const std::string pattern = dir.file("pan??.bmp*0-" + std::to_string(frames - 1));
  std::printf("\nGFileGet on %u frames of 640x480, 32-bit BMP files (reading included), frames per second:\n", frames);
  // Delivery in 32 bits, the baseline for the 8-bit rows.
  std::printf("  %-44s %7.1f\n", "32-bit delivery", framesPerSecond(pattern, 0, 0, 2, false));
  std::printf("  %-44s %7.1f\n", "8-bit, new palette every frame, halftone off", framesPerSecond(pattern, 2, 1, 2, false));
  std::printf("  %-44s %7.1f\n", "8-bit, new palette every frame, halftone on", framesPerSecond(pattern, 2, 1, 1, false));
  // Frame 0 is left out of these two rows, so the kept palette's first computation is not counted.
  std::printf("  %-44s %7.1f\n", "8-bit, palette kept (cache warm), halftone off", framesPerSecond(pattern, 2, 0, 2, true));
  std::printf("  %-44s %7.1f\n", "8-bit, palette kept (cache warm), halftone on", framesPerSecond(pattern, 2, 0, 1, true));
  return zet::tool::kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("palette_bench", [&] { return bench(argc, argv); });
}
