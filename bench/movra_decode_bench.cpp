// Decoding house video pictures on one thread: the three planes of each
// frame decoded over the previous picture and converted to 32-bit pixels.
// Two kinds of content: streams of random blocks that mix every block type
// the way coded video does (a key frame, then frames mostly copied from the
// one before), and movies the encoder made of the sample scene at the data
// rates of the encoding benchmark, played through the reader.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "zetutil/movra/reader/movra_reader.h"
#include "movramake.h"
#include "zetutil/movra/plane/plane_decoder.h"
#include "tests/zetutil/movra/support/plane_stream_writer.h"
#include "tests/zetutil/movra/support/random_blocks.h"
#include "tools/sample-scene/sample_scene.h"
#include "zetutil.h"

namespace {

using zet::testing::BlockMix;

// The player cycles through this many frames, so frame 0, the key frame, comes around again every
// 30 iterations.
constexpr int kFramesPerSequence = 30;

// The planes are kept in decoding order, luma then Cr then Cb, which matches where decodeNext
// places them in a frame set.
struct CodedFrame {
  std::vector<std::uint8_t> luma;
  std::vector<std::uint8_t> cr;
  std::vector<std::uint8_t> cb;
};

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
std::uint32_t roundUpTo8(std::uint32_t v) { return (v + 7) / 8 * 8; }

// Writes random blocks of the given mix and detail as one plane's stream. The generator is shared,
// so every plane and frame draws different blocks.
std::vector<std::uint8_t> codePlane(std::uint32_t width, std::uint32_t height, const BlockMix& mix,
                                    zet::testing::BlockDetail detail, std::mt19937& random) {
  zet::testing::PlaneStreamWriter writer(width, height);
  for (const auto& block : zet::testing::randomPlaneBlocks(width, height, mix, random, detail)) writer.add(block);
  return writer.finish();
}

// A picture's geometry as the reader sets it up: chroma sizes rounded to
// 8, luma twice those.
struct Geometry {
  // For a 100 x 75 picture: chroma pitch 56 (50 rounded up), chroma rows 40 (38 rounded up), luma
  // pitch 112 and rows 80. The coded luma area is 104 x 80, narrower than its pitch.
  explicit Geometry(std::uint32_t width, std::uint32_t height)
      : chromaPitch(roundUpTo8((width + 1) / 2)),
        chromaRows(roundUpTo8((height + 1) / 2)),
        lumaPitch(2 * chromaPitch),
        lumaRows(2 * chromaRows),
        lumaWidth(roundUpTo8(width)),
        lumaHeight(roundUpTo8(height)) {}
  // One picture's three planes: for 1280 x 720 that is 1280 x 720 + 2 x 640 x 360 = 1,382,400
  // bytes.
  std::size_t frameSetBytes() const {
    return std::size_t{lumaPitch} * lumaRows + 2 * std::size_t{chromaPitch} * chromaRows;
  }
  std::uint32_t chromaPitch, chromaRows, lumaPitch, lumaRows, lumaWidth, lumaHeight;
};

// Decodes its pre-coded frames in a loop, alternating between two frame sets. Each frame is
// decoded into the set that is not current, with the current set read as its previous picture.
class Player {
 public:
  Player(std::uint32_t width, std::uint32_t height, zet::testing::BlockDetail detail)
      : width_(width), height_(height), geometry_(width, height),
        sets_{std::vector<std::uint8_t>(geometry_.frameSetBytes()), std::vector<std::uint8_t>(geometry_.frameSetBytes())},
        valueBuffers_((zet::planeValueBuffersBytes(geometry_.lumaPitch) + 3) / 4),
        bitmap_(std::size_t{width} * height * 4) {
    // The seed is fixed, so every run and both benchmarks decode the same streams.
    std::mt19937 random(20261211);
    for (int i = 0; i < kFramesPerSequence; ++i) {
      // Only the first frame uses the key-frame mix; every later one uses the inter-frame mix.
      const BlockMix mix = i == 0 ? zet::testing::keyFrameMix() : zet::testing::interFrameMix();
      frames_.push_back({codePlane(geometry_.lumaWidth, geometry_.lumaHeight, mix, detail, random),
                         codePlane(geometry_.chromaPitch, geometry_.chromaRows, mix, detail, random),
                         codePlane(geometry_.chromaPitch, geometry_.chromaRows, mix, detail, random)});
      codedBytes_ += frames_.back().luma.size() + frames_.back().cr.size() + frames_.back().cb.size();
    }
  }

  bool decodeNext() {
    const CodedFrame& frame = frames_[static_cast<std::size_t>(next_)];
    // After the last frame the index wraps, so the key frame is decoded again over the last inter
    // frame's picture.
    next_ = (next_ + 1) % kFramesPerSequence;
    std::uint8_t* destination = sets_[current_ ^ 1].data();
    const std::uint8_t* previous = sets_[current_].data();
    // One scratch area, sized for the luma pitch, serves all three planes in turn.
    const zet::PlaneValueBuffers buffers{reinterpret_cast<std::uint8_t*>(valueBuffers_.data()), geometry_.lumaPitch};
    const std::size_t lumaBytes = std::size_t{geometry_.lumaPitch} * geometry_.lumaRows;
    const std::size_t chromaBytes = std::size_t{geometry_.chromaPitch} * geometry_.chromaRows;
    bool ok = decodePlane(destination, previous, geometry_.lumaWidth, geometry_.lumaHeight, geometry_.lumaPitch,
                          frame.luma, buffers);
    // The && stops at the first plane that fails, and current_ still flips even then.
    ok = ok && decodePlane(destination + lumaBytes, previous + lumaBytes, geometry_.chromaPitch,
                           geometry_.chromaRows, geometry_.chromaPitch, frame.cr, buffers);
    ok = ok && decodePlane(destination + lumaBytes + chromaBytes, previous + lumaBytes + chromaBytes,
                           geometry_.chromaPitch, geometry_.chromaRows, geometry_.chromaPitch, frame.cb, buffers);
    // After the flip the new picture is current, both for convert and as the next frame's previous
    // picture.
    current_ ^= 1;
    return ok;
  }

  void convert() {
    // Blits the current set at the picture's real size, stepping through the source by the padded
    // luma pitch and row count.
    YUV_blit_32bpp(bitmap_.data(), 0, 0, static_cast<std::int32_t>(width_ * 4), sets_[current_].data(), 0, 0,
                   static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_),
                   static_cast<std::int32_t>(geometry_.lumaPitch), static_cast<std::int32_t>(geometry_.lumaRows), 0);
    benchmark::DoNotOptimize(bitmap_.data());
  }

  double codedBytesPerFrame() const { return static_cast<double>(codedBytes_) / kFramesPerSequence; }

 private:
  static bool decodePlane(std::uint8_t* destination, const std::uint8_t* previous, std::uint32_t width,
                          std::uint32_t height, std::uint32_t pitch, const std::vector<std::uint8_t>& data,
                          const zet::PlaneValueBuffers& buffers) {
    // The stream is given as a begin and end pointer pair, and only the ok flag of the result is
    // kept.
    return zet::MovraPlaneDecode(destination, previous, width, height, pitch, data.data(), data.data() + data.size(),
                                 buffers, 0)
        .ok;
  }

  std::uint32_t width_, height_;
  Geometry geometry_;
  std::vector<std::uint8_t> sets_[2];
  std::vector<std::uint32_t> valueBuffers_;
  std::vector<std::uint8_t> bitmap_;
  std::vector<CodedFrame> frames_;
  std::size_t codedBytes_ = 0;
  int next_ = 0;
  // Either 0 or 1: the index of the set that holds the latest picture.
  unsigned current_ = 0;
};

void run(benchmark::State& state, bool withConversion) {
  // range(0) and range(1) are the width and height; range(2) picks the detail, with 0 meaning
  // natural and any other value busy.
  const auto detail = state.range(2) == 0 ? zet::testing::BlockDetail::kNatural : zet::testing::BlockDetail::kBusy;
  // The Player is built before the timed loop, so generating and coding the streams is not timed.
  Player player(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)), detail);
  state.SetLabel(detail == zet::testing::BlockDetail::kNatural ? "natural detail" : "busy detail");
  // Runs before any conversion; both benchmarks call it, though only one of them converts.
  YUV_init(3);
  for (auto _ : state) {
    if (!player.decodeNext()) {
      // A failed decode ends the run with an error instead of timing partial work.
      state.SkipWithError("a frame failed to decode");
      break;
    }
    if (withConversion) player.convert();
  }
  // Each iteration decodes one frame, so the iteration rate is the frame rate.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["coded_kB_per_frame"] = player.codedBytesPerFrame() / 1024.0;
}

void BM_DecodeAndConvert(benchmark::State& state) { run(state, true); }
void BM_DecodeOnly(benchmark::State& state) { run(state, false); }

// Width, height and detail (0: natural, 1: busy, every value over its
// whole range).
void pictures(benchmark::internal::Benchmark* benchmark) {
  // Each benchmark gets four argument sets: both sizes at each level of detail.
  for (int detail : {0, 1}) {
    benchmark->Args({640, 480, detail})->Args({1280, 720, detail});
  }
  benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_DecodeAndConvert)->Apply(pictures);
BENCHMARK(BM_DecodeOnly)->Apply(pictures);

// The sample scene encoded once per picture size (the encoder is slow next
// to the decoder), kept in a file for the rest of the run.
constexpr std::uint32_t kEncodedFrames = 30;

std::string encodedMovie(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerSecond) {
  // The cache is keyed by size only, so a second request for a size returns the first movie
  // whatever rate it asks for. Failures are not stored and are tried again on the next call.
  static std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> movies;
  const auto key = std::make_pair(width, height);
  if (const auto found = movies.find(key); found != movies.end()) return found->second;
  const auto photo = movra::sample::loadPpm(movra::sample::mediaFolder() + "/hubble_deep_field.ppm");
  if (!photo) return {};
  // The movie is written in the current folder under a name built from its size.
  const std::string name = "movra-decode-bench-" + std::to_string(width) + "x" + std::to_string(height) + ".mvr";
  constexpr std::uint32_t kRate = 30;
  MovraMakeSetMaxCPUs(2);
  MovraMakeHandle handle = MovraMake(name.c_str(), static_cast<std::int32_t>(width * 4), width, height, kEncodedFrames,
                                     kRate * 10, 0, kRate, 1, 0, nullptr, 8, nullptr);
  if (!handle) return {};
  // For 1000000 bytes per second this gives 33333 bytes per frame, passed along with three times
  // that amount.
  const std::uint32_t target = bytesPerSecond / kRate;
  for (std::uint32_t f = 0; f < kEncodedFrames; ++f) {
    const auto pixels = movra::sample::panAndZoomFrame(*photo, width, height, f, kEncodedFrames);
    MovraMakePutVideo(handle, target, target * 3, f == 0, pixels.data());
  }
  // A zero size returned by MovraMakeClose counts as a failure, and nothing is cached.
  if (MovraMakeClose(handle, 0) == 0) return {};
  movies[key] = name;
  return name;
}

// Width, height and the data rate in bytes per second (those of the
// encoding benchmark).
void BM_PlayEncodedMovie(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  const std::string movie = encodedMovie(width, height, static_cast<std::uint32_t>(state.range(2)));
  zet::MovraReader* reader = movie.empty() ? nullptr : zet::MovraReaderOpen(movie.c_str(), 0x08004000);
  if (!reader) {
    state.SkipWithError("the sample movie could not be made or opened");
    return;
  }
  YUV_init(3);
  std::vector<std::uint8_t> bitmap(std::size_t{width} * height * 4);
  std::uint32_t frame = 0;
  for (auto _ : state) {
    // Seeks back to the start after the last frame, so the iterations can outnumber the movie's
    // frames.
    if (frame == reader->frames) {
      zet::MovraReaderSeek(reader, 0, 0);
      frame = 0;
    }
    if (zet::MovraReaderDecode(reader) != 0) {
      state.SkipWithError("a frame failed to decode");
      break;
    }
    // Every decoded frame is blitted, so the timing includes the conversion to 32-bit pixels.
    zet::MovraReaderBlit(reader, bitmap.data(), static_cast<std::int32_t>(width * 4), height, 0, 0, 3);
    benchmark::DoNotOptimize(bitmap.data());
    zet::MovraReaderNext(reader);
    ++frame;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["coded_kB_per_frame"] =
      static_cast<double>(reader->frame_offsets[reader->frames] - reader->frame_offsets[0]) / reader->frames / 1024.0;
  zet::MovraReaderClose(reader);
}

BENCHMARK(BM_PlayEncodedMovie)
    ->Args({640, 480, 400000})
    ->Args({1280, 720, 1000000})
    ->Unit(benchmark::kMicrosecond);

// The same movie through media input: GFileGet without scaling or filters,
// so that what the pipeline adds to the reader's decode and blit shows.
void BM_GFileGetEncodedMovie(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  const std::string movie = encodedMovie(width, height, static_cast<std::uint32_t>(state.range(2)));
  GFile* file = movie.empty() ? nullptr
                              : GFileOpen(movie.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 0, 0, 0,
                                          nullptr, nullptr, nullptr);
  if (!file) {
    state.SkipWithError("the sample movie could not be made or opened");
    return;
  }
  for (auto _ : state) {
    // When last_frame is set the file is reset, so the loop keeps getting frames.
    if (file->last_frame) GFileReset(file);
    // Any result other than 1 counts as no frame delivered.
    if (GFileGet(file, 0, 0, 0, 100, 1.0f, 0) != 1) {
      state.SkipWithError("a frame was not delivered");
      break;
    }
    benchmark::DoNotOptimize(file->pixels);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  GFileClose(file);
}

// Only the 1280 x 720 movie is run through media input.
BENCHMARK(BM_GFileGetEncodedMovie)->Args({1280, 720, 1000000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
