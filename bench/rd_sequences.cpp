#include "bench/rd_sequences.h"

#include <algorithm>
#include <cmath>

#include "tools/sample-scene/sample_scene.h"

namespace movra::bench {
namespace {

// Every path is laid out over this many frames; a shorter run takes its
// first frames, so the motion per frame stays the same.
constexpr std::uint32_t kPathFrames = 60;

movra::sample::View viewAt(const RdSequence& sequence, std::uint32_t frame) {
  const double t = static_cast<double>(frame) / (kPathFrames - 1);
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return {mix(sequence.first.left, sequence.last.left), mix(sequence.first.top, sequence.last.top),
          mix(sequence.first.scale, sequence.last.scale)};
}

std::uint32_t nextRandom(std::uint32_t& state) {
  state ^= state << 13, state ^= state >> 17, state ^= state << 5;
  return state;
}

double unitRandom(std::uint32_t& state) { return nextRandom(state) / 4294967296.0; }

// Flying forward through a field of stars: each star's distance shrinks by
// the same step every frame (and starts again far away once passed), so
// near stars rush outward, grow and brighten while far ones barely move.
Frames starfield(std::uint32_t width, std::uint32_t height, std::uint32_t frames) {
  struct Star {
    double x, y, depth, brightness, red, green, blue;
  };
  std::uint32_t state = 0x2545F491u;
  std::vector<Star> stars(1500);
  for (Star& star : stars) {
    star.x = unitRandom(state) * 2 - 1;
    star.y = (unitRandom(state) * 2 - 1) * height / width;
    star.depth = unitRandom(state);
    star.brightness = 0.3 + 0.7 * unitRandom(state);
    // White, with a tint towards blue or yellow.
    const double tint = unitRandom(state) * 0.4 - 0.2;
    star.red = 1 + tint, star.green = 1, star.blue = 1 - tint;
  }
  constexpr double kStep = 0.008, kNearest = 0.02;
  Frames pictures;
  std::vector<double> light(std::size_t{width} * height * 3);
  for (std::uint32_t f = 0; f < frames; ++f) {
    std::fill(light.begin(), light.end(), 0.0);
    for (const Star& star : stars) {
      const double depth = kNearest + std::fmod(star.depth - f * kStep + 2.0, 1.0 - kNearest);
      const double cx = width / 2.0 + star.x / depth * width * 0.25;
      const double cy = height / 2.0 + star.y / depth * width * 0.25;
      const double radius = std::min(3.0, 0.5 + 0.05 / depth);
      const double intensity = 255 * star.brightness * std::min(1.0, 0.25 / depth);
      const int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
      const int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
      for (int y = std::max(y0, 0); y <= std::min(y1, static_cast<int>(height) - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, static_cast<int>(width) - 1); ++x) {
          // Coverage of the pixel by the star's disc, smoothed over one pixel.
          const double coverage = std::clamp(radius + 0.5 - std::hypot(x + 0.5 - cx, y + 0.5 - cy), 0.0, 1.0);
          double* out = &light[(std::size_t{static_cast<std::uint32_t>(y)} * width + x) * 3];
          out[0] += intensity * coverage * star.blue;
          out[1] += intensity * coverage * star.green;
          out[2] += intensity * coverage * star.red;
        }
      }
    }
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
      for (std::size_t c = 0; c < 3; ++c) {
        pixels[i * 4 + c] = static_cast<std::uint8_t>(std::min(255.0, light[i * 3 + c] + 0.5));
      }
      pixels[i * 4 + 3] = 255;
    }
    pictures.push_back(std::move(pixels));
  }
  return pictures;
}

}  // namespace

// Views in the photographs' pixels: coffee.ppm is 600x400, astronaut.ppm
// 512x512, hubble_deep_field.ppm 1000x872. The easy pans drift 2 to 3
// output pixels a frame over a clean picture; the zooms move faster and
// carry a camera's grain of +-2.
const std::vector<RdSequence>& rdSequences() {
  static const std::vector<RdSequence> sequences = {
      {"easy-pan-640", "easy 640x480 pan", 640, 480, {100000, 200000, 400000}, "coffee.ppm", {16, 32, 0.7},
       {136, 40, 0.7}, 0},
      {"fast-pan-zoom-640", "fast pan + zoom 640x480", 640, 480, {200000, 400000, 800000}, "astronaut.ppm",
       {6, 0, 0.78}, {200, 250, 0.4}, 2},
      {"easy-pan-720", "easy 720p pan", 1280, 720, {250000, 500000, 1000000}, "hubble_deep_field.ppm",
       {8, 180, 0.7}, {96, 190, 0.7}, 0},
      {"pan-zoom-720", "pan + zoom 720p", 1280, 720, {400000, 800000, 1600000}, "coffee.ppm", {5, 30, 0.46},
       {180, 120, 0.3}, 2},
      {"starfield-640", "starfield 640x480", 640, 480, {50000, 100000, 200000}, nullptr, {}, {}, 0},
  };
  return sequences;
}

std::optional<Frames> makeFrames(const RdSequence& sequence, std::uint32_t frames, const std::string& mediaFolder) {
  frames = std::min(frames, kPathFrames);
  if (!sequence.photograph) return starfield(sequence.width, sequence.height, frames);
  const auto photo = movra::sample::loadPpm(mediaFolder + "/" + sequence.photograph);
  if (!photo) return std::nullopt;
  Frames pictures;
  for (std::uint32_t f = 0; f < frames; ++f) {
    pictures.push_back(
        movra::sample::viewFrame(*photo, sequence.width, sequence.height, viewAt(sequence, f), f, sequence.grain));
  }
  return pictures;
}

}  // namespace movra::bench
