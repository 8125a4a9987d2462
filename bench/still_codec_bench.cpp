// still-bench: decodes and encodes PNG files of the sample photographs with
// our codec and, when it is installed, with libpng in the same run, one
// thread each, and prints megapixels per second and the ratio of our time
// to the peer's beside the target ratio.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bench/peer_png.h"
#include "tools/common/exit_status.h"
#include "tools/common/tool_main.h"
#include "tools/sample-scene/sample_scene.h"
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

template <typename StepFunction>
std::optional<double> secondsOf(StepFunction& step) {
  const auto start = std::chrono::steady_clock::now();
  if (!step()) return std::nullopt;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

void printTotal(const Step& step) {
  Timings total{step.ourSeconds, {}};
  if (step.peerSeconds > 0) total.peer = step.peerSeconds;
  printLine("all three", step, step.megapixels, total, 0, 0);
}

int bench(int argc, char** argv) {
  CLI::App app{"Decodes and encodes PNG files of the sample photographs (coffee, hubble_deep_field,\n"
               "astronaut) with our codec and, when built in, with libpng, one thread each; prints the\n"
               "shortest time of several runs, megapixels per second and the ratio of our time to the\n"
               "peer's beside its target. Our writer's settings are the peer's: every filter tried per\n"
               "row, zlib's default level and strategy, 8192-byte IDAT chunks; both readers decode our file.",
               "still-bench"};
  unsigned runs = 7;
  app.add_option("--runs", runs, "timed runs of every step, the shortest counts [default: 7]")
      ->type_name("N")
      ->check(CLI::Range(1u, 1000u).description(""));
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;

  const std::string peer = zet::bench::pngPeerName();
  std::printf("PNG peer: %s; shortest of %u runs\n", peer.empty() ? "none built in, our times alone" : peer.c_str(),
              runs);
  printHeading();
  PngSteps steps;
  for (const char* name : kPhotographs) {
    const std::string file = movra::sample::mediaFolder() + "/" + name + ".ppm";
    const auto photo = movra::sample::loadPpm(file);
    if (!photo) return zet::tool::fail("cannot read the sample photograph " + file);
    const std::string label = std::string(name) + " " + std::to_string(photo->width) + "x" +
                              std::to_string(photo->height);
    if (const int status = benchPng(label, *photo, runs, steps); status != zet::tool::kFinished) return status;
  }
  printTotal(steps.decode);
  printTotal(steps.encode);
  return zet::tool::kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("still-bench", [&] { return bench(argc, argv); });
}
