// still-bench: decodes and encodes PNG and JPEG files of the sample
// photographs with our codecs and, when they are installed, with libpng and
// libjpeg-turbo in the same run, one thread each, and prints megapixels per
// second and the ratio of our time to the peer's beside the target ratio;
// then JPEG sizes and PSNR at several qualities, ours beside the peer's.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "bench/peer_jpeg.h"
#include "bench/peer_png.h"
#include "tools/common/exit_status.h"
#include "tools/common/tool_main.h"
#include "tools/sample-scene/sample_scene.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/png.h"
#include "zetutil/media/still/still_status.h"

namespace {

using movra::sample::Photograph;
using zet::still::ByteBuffer;
using zet::still::ImageDescriptor;
using zet::still::kStillOk;

constexpr const char* kPhotographs[] = {"coffee", "hubble_deep_field", "astronaut"};

// A step measured on every photograph, with the largest ratio of our time to
// the peer's that it aims for.
struct Step {
  const char* name;
  double targetRatio;
  double ourSeconds = 0;
  double peerSeconds = 0;
  double megapixels = 0;
};

// The photograph as our writers take it: 24-bit, blue first, bottom-up.
ImageDescriptor descriptorOf(const Photograph& photo) {
  ImageDescriptor image;
  if (zet::still::createImage(image, photo.width, photo.height, 24) != kStillOk) return image;
  for (std::uint32_t y = 0; y < photo.height; ++y) {
    const std::uint8_t* rgb = photo.rgb.data() + std::size_t{y} * photo.width * 3;
    std::uint8_t* bgr = image.row(y);
    for (std::uint32_t x = 0; x < photo.width; ++x) {
      bgr[3 * x] = rgb[3 * x + 2];
      bgr[3 * x + 1] = rgb[3 * x + 1];
      bgr[3 * x + 2] = rgb[3 * x];
    }
  }
  return image;
}

bool samePixels(const ImageDescriptor& image, const Photograph& photo) {
  return descriptorOf(photo).pixels == image.pixels;
}

// A 24-bit picture as red, green, blue rows from the top.
Photograph photographOf(const ImageDescriptor& image) {
  Photograph photo{image.width(), image.height(), {}};
  photo.rgb.resize(std::size_t{photo.width} * photo.height * 3);
  for (std::uint32_t y = 0; y < photo.height; ++y) {
    const std::uint8_t* bgr = image.row(y);
    std::uint8_t* rgb = photo.rgb.data() + std::size_t{y} * photo.width * 3;
    for (std::uint32_t x = 0; x < photo.width; ++x) {
      rgb[3 * x] = bgr[3 * x + 2];
      rgb[3 * x + 1] = bgr[3 * x + 1];
      rgb[3 * x + 2] = bgr[3 * x];
    }
  }
  return photo;
}

struct Psnr {
  double luma = 0;
  double rgb = 0;
};

double psnrOf(double squaredError, std::size_t samples) {
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(samples) / std::max(squaredError, 1e-9));
}

// Luma by JFIF's weights of the full-range channels.
Psnr psnr(const Photograph& original, const Photograph& decoded) {
  double lumaError = 0, rgbError = 0;
  for (std::size_t at = 0; at + 2 < original.rgb.size(); at += 3) {
    double luma = 0;
    constexpr double kWeights[3] = {0.299, 0.587, 0.114};
    for (std::size_t c = 0; c < 3; ++c) {
      const int difference = original.rgb[at + c] - decoded.rgb[at + c];
      rgbError += difference * difference;
      luma += kWeights[c] * difference;
    }
    lumaError += luma * luma;
  }
  return {psnrOf(lumaError, original.rgb.size() / 3), psnrOf(rgbError, original.rgb.size())};
}

// Processor time, which leaves out the time other programs on the machine
// hold the processor; every step runs on this one thread.
template <typename StepFunction>
std::optional<double> secondsOf(StepFunction& step) {
  const std::clock_t start = std::clock();
  if (!step()) return std::nullopt;
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

struct Timings {
  double ours = std::numeric_limits<double>::infinity();
  std::optional<double> peer;  // empty when the peer is absent or failed
};

// Runs our step and the peer's in turn, `runs` times each, and keeps each
// one's shortest time: the least disturbed by other work on the machine,
// which taking turns spreads evenly over both. Empty when our step fails.
template <typename OurStep, typename PeerStep>
std::optional<Timings> timeSteps(unsigned runs, OurStep&& ours, PeerStep&& peer) {
  Timings timings;
  bool peerRuns = true;
  for (unsigned run = 0; run < runs; ++run) {
    const std::optional<double> our = secondsOf(ours);
    if (!our) return std::nullopt;
    timings.ours = std::min(timings.ours, *our);
    if (!peerRuns) continue;
    const std::optional<double> their = secondsOf(peer);
    peerRuns = their.has_value();
    timings.peer = their ? std::min(timings.peer.value_or(*their), *their) : std::optional<double>{};
  }
  return timings;
}

void printHeading() {
  std::printf("%-27s %-11s %9s %8s %9s %9s %8s %9s %11s\n", "photograph", "step", "ours ms", "MP/s", "bytes",
              "peer ms", "MP/s", "bytes", "ours/peer");
}

// One line: our time and speed, the peer's when it ran, and the ratio of
// the times against the step's target. `bytes` are 0 for a decode.
void printLine(const std::string& label, const Step& step, double megapixels, const Timings& timings,
               std::size_t ourBytes, std::size_t peerBytes) {
  const double ours = timings.ours;
  const std::optional<double> peer = timings.peer;
  std::printf("%-27s %-11s %9.2f %8.2f %9s", label.c_str(), step.name, ours * 1e3, megapixels / ours,
              ourBytes ? std::to_string(ourBytes).c_str() : "");
  if (peer) {
    const double ratio = ours / *peer;
    std::printf(" %9.2f %8.2f %9s %6.2fx %s %.2fx", *peer * 1e3, megapixels / *peer,
                peerBytes ? std::to_string(peerBytes).c_str() : "", ratio, ratio <= step.targetRatio ? "<=" : "> ",
                step.targetRatio);
  }
  std::printf("\n");
}

void account(Step& step, double megapixels, const Timings& timings) {
  step.megapixels += megapixels;
  step.ourSeconds += timings.ours;
  if (timings.peer) step.peerSeconds += *timings.peer;
}

struct PngSteps {
  Step decode{"PNG decode", 1.5};
  Step encode{"PNG encode", 1.25};
};

// Encodes the photograph with both writers, then decodes our file with both
// readers; every decode must give the photograph back.
int benchPng(const std::string& label, const Photograph& photo, unsigned runs, PngSteps& steps) {
  const ImageDescriptor image = descriptorOf(photo);
  const double megapixels = static_cast<double>(photo.width) * photo.height / 1e6;
  ByteBuffer ours;
  std::vector<std::uint8_t> theirs;
  const auto encode = timeSteps(
      runs,
      [&] {
        ours.clear();
        return zet::still::encodePng(image, ours) == kStillOk;
      },
      [&] { return zet::bench::peerEncodePng(photo, theirs); });
  if (!encode) return zet::tool::fail(std::string("our PNG writer failed: ") + zet::still::stillReason());

  ImageDescriptor decoded;
  Photograph peerDecoded;
  const auto decode = timeSteps(
      runs, [&] { return zet::still::readPng(ours, decoded, nullptr) == kStillOk; },
      [&] { return zet::bench::peerDecodePng(ours, peerDecoded); });
  if (!decode || !samePixels(decoded, photo)) return zet::tool::fail("our PNG reader did not give the photograph back");
  if (decode->peer && peerDecoded.rgb != photo.rgb) return zet::tool::fail("the peer did not read our PNG file back");

  printLine(label, steps.decode, megapixels, *decode, 0, 0);
  printLine(label, steps.encode, megapixels, *encode, ours.size(), theirs.size());
  account(steps.decode, megapixels, *decode);
  account(steps.encode, megapixels, *encode);
  return zet::tool::kFinished;
}

struct JpegSteps {
  Step decode{"JPEG decode", 2.0};
  Step encode{"JPEG encode", 2.0};
};

// Quality 90, the accurate integer DCTs, 4:2:0; both readers decode our file
// (the triangle upsampling).
int benchJpeg(const std::string& label, const Photograph& photo, unsigned runs, JpegSteps& steps) {
  constexpr int kQuality = 90;
  const ImageDescriptor image = descriptorOf(photo);
  const double megapixels = static_cast<double>(photo.width) * photo.height / 1e6;
  ByteBuffer ours;
  std::vector<std::uint8_t> theirs;
  const auto encode = timeSteps(
      runs,
      [&] {
        ours.clear();
        return zet::still::encodeJpeg(image, kQuality, ours) == kStillOk;
      },
      [&] { return zet::bench::peerEncodeJpeg(photo, kQuality, theirs); });
  if (!encode) return zet::tool::fail(std::string("our JPEG writer failed: ") + zet::still::stillReason());

  ImageDescriptor decoded;
  Photograph peerDecoded;
  const auto decode = timeSteps(
      runs, [&] { return zet::still::readJpeg(ours, decoded, nullptr) == kStillOk; },
      [&] { return zet::bench::peerDecodeJpeg(ours, peerDecoded); });
  if (!decode) return zet::tool::fail(std::string("our JPEG reader failed: ") + zet::still::stillReason());

  printLine(label, steps.decode, megapixels, *decode, 0, 0);
  printLine(label, steps.encode, megapixels, *encode, ours.size(), theirs.size());
  account(steps.decode, megapixels, *decode);
  account(steps.encode, megapixels, *encode);
  return zet::tool::kFinished;
}

// Sizes and PSNR at each quality; our reader decodes both files, so that
// only the writers differ.
int compareJpegQuality(const std::string& label, const Photograph& photo) {
  const ImageDescriptor image = descriptorOf(photo);
  for (const int quality : {50, 75, 90, 100}) {
    ByteBuffer ours;
    ImageDescriptor decoded;
    if (zet::still::encodeJpeg(image, quality, ours) != kStillOk || zet::still::readJpeg(ours, decoded, nullptr) != kStillOk) {
      return zet::tool::fail(std::string("our JPEG round trip failed: ") + zet::still::stillReason());
    }
    const Psnr ourPsnr = psnr(photo, photographOf(decoded));
    std::printf("%-27s %7d %10zu %6.2f %6.2f", label.c_str(), quality, ours.size(), ourPsnr.luma, ourPsnr.rgb);
    std::vector<std::uint8_t> theirs;
    if (zet::bench::peerEncodeJpeg(photo, quality, theirs) && zet::still::readJpeg(theirs, decoded, nullptr) == kStillOk) {
      const Psnr peerPsnr = psnr(photo, photographOf(decoded));
      std::printf(" %10zu %6.2f %6.2f %9.2f%% %+9.2f", theirs.size(), peerPsnr.luma, peerPsnr.rgb,
                  100.0 * (static_cast<double>(ours.size()) / static_cast<double>(theirs.size()) - 1),
                  ourPsnr.luma - peerPsnr.luma);
    }
    std::printf("\n");
  }
  return zet::tool::kFinished;
}

void printTotal(const Step& step) {
  Timings total{step.ourSeconds, {}};
  if (step.peerSeconds > 0) total.peer = step.peerSeconds;
  printLine("all three", step, step.megapixels, total, 0, 0);
}

int bench(int argc, char** argv) {
  CLI::App app{"Decodes and encodes PNG and JPEG files of the sample photographs (coffee,\n"
               "hubble_deep_field, astronaut) with our codecs and, when built in, with libpng and\n"
               "libjpeg-turbo, one thread each; prints the shortest processor time of several runs,\n"
               "megapixels per second and the ratio of our time to the peer's beside its target. The\n"
               "peers take our writers' settings: PNG with every filter tried per row, zlib's default\n"
               "level and strategy, 8192-byte IDAT chunks; JPEG at quality 90, 4:2:0, the accurate\n"
               "integer DCT, standard Huffman tables. Both readers decode our files. Then JPEG sizes and\n"
               "PSNR at qualities 50, 75, 90 and 100, ours beside the peer's.",
               "still-bench"};
  unsigned runs = 7;
  app.add_option("--runs", runs, "timed runs of every step, the shortest counts [default: 7]")
      ->type_name("N")
      ->check(CLI::Range(1u, 1000u).description(""));
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;

  auto peerOrNone = [](const std::string& name) { return name.empty() ? std::string("none built in") : name; };
  std::printf("Peers: PNG %s, JPEG %s; shortest processor time of %u runs, one thread\n",
              peerOrNone(zet::bench::pngPeerName()).c_str(), peerOrNone(zet::bench::jpegPeerName()).c_str(), runs);
  printHeading();
  std::vector<std::pair<std::string, Photograph>> photographs;
  for (const char* name : kPhotographs) {
    const std::string file = movra::sample::mediaFolder() + "/" + name + ".ppm";
    auto photo = movra::sample::loadPpm(file);
    if (!photo) return zet::tool::fail("cannot read the sample photograph " + file);
    photographs.emplace_back(std::string(name) + " " + std::to_string(photo->width) + "x" +
                                 std::to_string(photo->height),
                             std::move(*photo));
  }
  PngSteps png;
  JpegSteps jpeg;
  for (const auto& [label, photo] : photographs) {
    if (const int status = benchPng(label, photo, runs, png); status != zet::tool::kFinished) return status;
    if (const int status = benchJpeg(label, photo, runs, jpeg); status != zet::tool::kFinished) return status;
  }
  for (const Step* step : {&png.decode, &png.encode, &jpeg.decode, &jpeg.encode}) printTotal(*step);

  std::printf("\nJPEG size and PSNR against the photograph (our reader decodes both files):\n");
  std::printf("%-27s %7s %10s %6s %6s %10s %6s %6s %10s %9s\n", "photograph", "quality", "ours bytes", "luma",
              "RGB", "peer bytes", "luma", "RGB", "size diff", "luma diff");
  for (const auto& [label, photo] : photographs) {
    if (const int status = compareJpegQuality(label, photo); status != zet::tool::kFinished) return status;
  }
  return zet::tool::kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("still-bench", [&] { return bench(argc, argv); });
}
