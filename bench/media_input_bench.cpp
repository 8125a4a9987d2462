// Media input's frame pipeline on one thread, in frames per second: the
// stages that follow a fetched frame, run as GFileGet runs them.
// Scaling: 640 x 480 to 1280 x 720 with the cubic filter.
// Filtering: de-interlacing with blend and all five colour filters at
// 1280 x 720.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "zetutil/media/input/open_flags.h"
#include "zetutil/media/input/pipeline/colour_filters.h"
#include "zetutil/media/input/pipeline/deinterlace.h"
#include "zetutil/media/input/pipeline/frame_view.h"
#include "zetutil/media/input/pipeline/resampler.h"
#include "zetutil/media/input/pipeline/work_frames.h"

namespace {

// Soft gradients with a little noise, so that the filters' tables and the
// median see varied values.
std::vector<std::uint32_t> testPicture(std::uint32_t width, std::uint32_t height) {
  std::mt19937 random(7);
  std::vector<std::uint32_t> pixels(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t noise = random() % 16;
      const std::uint32_t red = (x * 255 / width + noise) & 0xFF, green = (y * 255 / height + noise) & 0xFF;
      const std::uint32_t blue = ((x + y) * 127 / (width + height) + noise) & 0xFF;
      pixels[std::size_t{y} * width + x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
  }
  return pixels;
}

void BM_InputCubicScaling(benchmark::State& state) {
  constexpr std::uint32_t kSourceWidth = 640, kSourceHeight = 480, kWidth = 1280, kHeight = 720;
  const std::vector<std::uint32_t> source = testPicture(kSourceWidth, kSourceHeight);
  const zet::FrameView frame{reinterpret_cast<const std::uint8_t*>(source.data()), 4 * kSourceWidth, kSourceWidth,
                             kSourceHeight, 32, nullptr};
  zet::WorkFrames frames;
  frames.reserve(kWidth, kHeight);
  zet::ResamplerSlot slot;
  for (auto _ : state) {
    slot.prepare(kWidth, kHeight, kSourceWidth, kSourceHeight, zet::ScalingFilter::kCubic)
        .scale(frame, frames.current(), 4 * kWidth);
    benchmark::DoNotOptimize(frames.current());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_InputDeinterlaceAndFilters(benchmark::State& state) {
  constexpr std::uint32_t kWidth = 1280, kHeight = 720;
  const std::vector<std::uint32_t> source = testPicture(kWidth, kHeight);
  zet::WorkFrames frames;
  frames.reserve(kWidth, kHeight);
  zet::ColourFilterSettings settings;
  settings.denoise = 1;
  settings.contrast = 20;
  settings.brightness = 110;
  settings.gamma = 0.8f;
  settings.blackClamp = 16;
  for (auto _ : state) {
    zet::deinterlace(source.data(), frames.current(), kWidth, kHeight,
                     zet::kOpenEvenLines | zet::kOpenBlendFields);
    zet::runColourFilters(settings, frames, kWidth, kHeight);
    benchmark::DoNotOptimize(frames.current());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_InputCubicScaling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputDeinterlaceAndFilters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
