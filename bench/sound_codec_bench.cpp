// Sound coding and decoding speed for 44.1 kHz stereo on one thread, as
// multiples of real time (the "realtime" counter: seconds of sound handled
// per second), for both transform variants at the best quality and at
// quality 4. The sound is the tests' speech-like bursts over a sweep.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "zetutil/movra/sound/sound_decoder.h"
#include "movramake/sound/sound_encoder.h"
#include "tests/movramake/sound/test_signals.h"

namespace {

using movra::testing::TestSignal;

// Together these give 4 seconds of 44.1 kHz stereo, which is 352800 samples or 705600 bytes.
constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kSeconds = 4;

std::vector<std::int16_t> benchmarkSound() {
  const std::uint32_t frames = kRate * kSeconds;
  std::vector<std::int16_t> sound =
      movra::testing::makeSignal(TestSignal::SpeechBursts, kRate, kChannels, frames);
  const std::vector<std::int16_t> sweep =
      movra::testing::makeSignal(TestSignal::Sweep, kRate, kChannels, frames);
  for (std::size_t i = 0; i < sound.size(); ++i) {
    // Halving the speech and quartering the sweep caps the sum at 16383 + 8191 = 24574, which
    // stays inside int16.
    sound[i] = static_cast<std::int16_t>(sound[i] / 2 + sweep[i] / 4);
  }
  return sound;
}

// Codes the whole sound; calls `onBlock` with each coded block.
template <typename OnBlock>
void encodeAll(const std::vector<std::int16_t>& sound, bool dct, std::uint32_t quality,
               OnBlock onBlock) {
  // A fresh encoder per call means each timed encode iteration includes creating and releasing it.
  movra::MovraSoundEncoder* encoder = movra::createSoundEncoder(kRate, kChannels, dct);
  std::size_t next = 0;
  std::uint64_t decoded = 0;
  // The size is in bytes, 2 per sample. Once all input is handed over, later calls pass 0 bytes,
  // and the loop ends only when the blocks' `decodedBytes` add up to this total.
  while (decoded < sound.size() * 2) {
    const movra::SoundInputWindow window = movra::soundEncoderInputWindow(encoder);
    // Takes the smaller of the window's room and the bytes left.
    const std::size_t bytes = std::min<std::size_t>(window.bytes, (sound.size() - next) * 2);
    std::memcpy(window.buffer, sound.data() + next, bytes);
    // Converts the bytes copied back into samples.
    next += bytes / 2;
    const movra::SoundCodedBlock block =
        movra::encodeSoundBlock(encoder, static_cast<std::uint32_t>(bytes), quality);
    decoded += block.decodedBytes;
    onBlock(block);
  }
  movra::releaseSoundEncoder(encoder);
}

void setRealTimeCounter(benchmark::State& state) {
  // An iteration-invariant rate multiplies 4 by the iterations and divides by the time: 50 ms per
  // iteration gives a realtime of 80.
  state.counters["realtime"] =
      benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SoundEncode(benchmark::State& state) {
  const bool dct = state.range(0) != 0;
  const auto quality = static_cast<std::uint32_t>(state.range(1));
  // The sound is built before the timed loop, so only coding is measured.
  const std::vector<std::int16_t> sound = benchmarkSound();
  for (auto _ : state) {
    encodeAll(sound, dct, quality,
              [](const movra::SoundCodedBlock& block) { benchmark::DoNotOptimize(block.bytes); });
  }
  setRealTimeCounter(state);
}

void BM_SoundDecode(benchmark::State& state) {
  const bool dct = state.range(0) != 0;
  const auto quality = static_cast<std::uint32_t>(state.range(1));
  std::vector<std::uint8_t> coded;
  std::vector<std::size_t> blockEnds;
  // The coding happens once, untimed; `blockEnds` holds each block's cumulative end offset in
  // `coded`.
  encodeAll(benchmarkSound(), dct, quality, [&](const movra::SoundCodedBlock& block) {
    coded.insert(coded.end(), block.bytes, block.bytes + block.size);
    blockEnds.push_back(coded.size());
  });
  for (auto _ : state) {
    // Opening a new decoder for every iteration starts each pass from a fresh state and counts the
    // open in the time.
    zet::MovraAudioDecoder* decoder = zet::MovraAudioOpen(kRate, kChannels, dct);
    const std::uint8_t* next = coded.data();
    for (std::size_t end : blockEnds) {
      const zet::MovraAudioBlock block =
          zet::MovraAudioDecodeBlock(decoder, next, coded.data() + end);
      benchmark::DoNotOptimize(block.samples);
      next = block.next;
    }
    zet::MovraAudioClose(decoder);
  }
  // The average coded size per second of sound: 64000 coded bytes give 16000.
  state.counters["bytes_per_second_of_sound"] = static_cast<double>(coded.size()) / kSeconds;
  setRealTimeCounter(state);
}

void variants(benchmark::internal::Benchmark* b) {
  b->ArgNames({"dct", "quality"});
  // Four argument pairs, with dct 1 first and then 0, each at quality 0 and then 4.
  for (int dct : {1, 0}) {
    for (int quality : {0, 4}) b->Args({dct, quality});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SoundEncode)->Apply(variants);
BENCHMARK(BM_SoundDecode)->Apply(variants);

}  // namespace

BENCHMARK_MAIN();
