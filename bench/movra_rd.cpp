// movra-rd: the rate-distortion benchmark. Encodes camera moves over the
// sample photographs and a starfield at three data rates each, with the
// house encoder in the text's mode and in the tuned mode at every effort,
// and with the peer codecs that are installed (x264 ultrafast, VP8 at the
// real-time deadline); reports bytes, luma PSNR of the decoded RGB (one
// formula for every codec), encoding speed on two threads and decoding
// speed on one, then the BD-rate of each of the house encoder's modes
// against each peer.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bd_rate.h"
#include "bench/peer_encoder.h"
#include "bench/rd_sequences.h"
#include "bench/run_clock.h"
#include "movramake.h"
#include "movramake/api/tuning.h"
#include "tools/common/exit_status.h"
#include "tools/common/luma_psnr.h"
#include "tools/common/tool_main.h"
#include "tools/sample-scene/sample_scene.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace {

using movra::bench::Frames;
using movra::bench::RdSequence;

// Every sequence is encoded at this rate, and each per-frame byte target is the data rate divided
// by it: 90000 B/s gives 3000 bytes a frame.
constexpr std::uint32_t kFps = 30;
// The open flags that runOurs passes, as they stand, to MovraReaderOpen when it reads the movie
// back.
constexpr std::uint32_t kReadVideoOnly = 0x08004000;
constexpr int kVp8Speed = -8;  // negative: a fixed speed that does not follow the machine's load

// Command-line settings, filled by benchmark's parser; --quick lowers frames to 20 only when
// --frames was not given.
struct Options {
  std::vector<std::string> sequences;
  // Frames taken from each sequence; the parser keeps this between 2 and 60.
  std::uint32_t frames = 60;
  std::uint32_t threads = 2;  // every encoder's
  bool quick = false;
  // The house encoder's per-frame ceiling as a multiple of its per-frame target: a 3000-byte
  // target at 8 allows 24000 bytes.
  double peak = 8;
};

// One codec at one data rate on one sequence.
struct Measurement {
  // Size of the whole encoded output; printRow sets it against the rate's budget in the "of
  // budget" column.
  std::uint64_t bytes = 0;
  double psnr = 0;
  // Wall-clock time, and processor time summed over every encoding thread.
  double encodeSeconds = 0, encodeCpuSeconds = 0;
  double decodeCpuSeconds = 0;  // one thread's; 0: no decoder here
  // In runOurs, the largest frame's bytes over the target: a 12000-byte frame on a 3000-byte
  // target gives 4.00. Peers leave it at 0, so their rows print "-".
  double largestFrame = 0;   // as a multiple of the target; 0 when not known
};

// One row of the tables. Its name is the key into the curves and speeds maps, so names must
// differ, and runPeer picks the peer by it.
struct Codec {
  std::string name;
  bool ours = false;
  std::uint32_t tuning = 0;  // the house encoder's setting word
};

// Reads the 1, 5 and 15 minute load averages that Linux keeps in /proc/loadavg. It returns
// "unknown" when the file cannot be read or has fewer than three fields.
std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  if (!(file >> one >> five >> fifteen)) return "unknown";
  return one + " " + five + " " + fifteen;
}

// The house encoder's modes: the text's, and the tuned mode at each effort
// from the fastest up (only at its default effort when quick).
std::vector<Codec> ourCodecs(bool quick) {
  // The text mode must stay first, because printBdRates compares every tuned effort against
  // codecs[0].
  std::vector<Codec> codecs = {{"text", true, kMovraTuningText}};
  // Efforts run from 1 to kMaxTuningEffort. With quick, only the default effort is added, which
  // leaves two modes.
  for (std::uint32_t effort = 1; effort <= movra::kMaxTuningEffort; ++effort) {
    if (quick && effort != movra::kDefaultTuningEffort) continue;
    std::string name = "tuned e" + std::to_string(effort);
    if (effort == movra::kDefaultTuningEffort) name += " (default)";
    // Shift binds tighter than OR, so this is kMovraTuningTuned | (effort <<
    // kMovraTuningEffortShift): the effort goes in its own field of the tuning word.
    codecs.push_back({name, true, kMovraTuningTuned | effort << kMovraTuningEffortShift});
  }
  return codecs;
}

// Encodes the frames to `movie`, reads the file back, and measures it. It returns nothing when the
// encoder does not open, the close yields zero bytes, the reader does not open, or the error
// accumulator gives no PSNR.
std::optional<Measurement> runOurs(const Frames& frames, const RdSequence& sequence, std::uint32_t bytesPerSecond,
                                   const Codec& codec, const Options& options, const std::string& movie) {
  // Both settings are made before MovraMake. The previous tuning is put back as soon as the handle
  // exists, so the next codec starts from the same state.
  MovraMakeSetMaxCPUs(options.threads);
  const std::uint32_t previous = MovraMakeSetTuning(codec.tuning);
  // Integer division: 45000 B/s at 30 fps gives 1500 bytes a frame. The ceiling below is truncated
  // after multiplying by peak.
  const std::uint32_t target = bytesPerSecond / kFps;
  const auto maximum = static_cast<std::uint32_t>(target * options.peak);
  Measurement result;
  // The clock spans creation, every put and the close, so encoding time includes writing the file.
  movra::bench::RunClock encodeClock;
  encodeClock.start();
  MovraMakeHandle handle = MovraMake(movie.c_str(), static_cast<std::int32_t>(sequence.width * 4), sequence.width,
                                     sequence.height, static_cast<std::uint32_t>(frames.size()), kFps * 10, 0, kFps,
                                     1, 0, nullptr, 8, nullptr);
  MovraMakeSetTuning(previous);
  if (!handle) return std::nullopt;
  // Every frame gets the same target and ceiling; the flag is raised for the first frame alone.
  for (std::size_t f = 0; f < frames.size(); ++f) MovraMakePutVideo(handle, target, maximum, f == 0, frames[f].data());
  // The close returns the file's byte count; zero is treated as a failed run.
  result.bytes = MovraMakeClose(handle, 0);
  encodeClock.stop();
  if (result.bytes == 0) return std::nullopt;
  result.encodeSeconds = encodeClock.wallSeconds();
  result.encodeCpuSeconds = encodeClock.cpuSeconds();

  zet::MovraReader* reader = zet::MovraReaderOpen(movie.c_str(), kReadVideoOnly);
  if (!reader) return std::nullopt;
  // Sized like one source frame: four bytes a pixel, at a pitch of width * 4, which the blit below
  // also uses.
  std::vector<std::uint8_t> decoded(frames.front().size());
  zet::tool::LumaError error;
  movra::bench::RunClock decodeClock;
  std::uint32_t largest = 0;
  // Bounded by both counts, so a movie with more frames than the source is never compared against
  // a frame that does not exist.
  for (std::uint32_t f = 0; f < reader->frames && f < frames.size(); ++f) {
    // A frame's size is the gap between its offset and the next one.
    largest = std::max(largest, reader->frame_offsets[f + 1] - reader->frame_offsets[f]);
    // Only the decode call is timed. The blit and the error sum fall outside, so decodeCpuSeconds
    // measures decoding alone.
    decodeClock.start();
    const std::uint32_t failed = zet::MovraReaderDecode(reader);
    decodeClock.stop();
    // After a failed decode, the frames already added still give the PSNR.
    if (failed) break;
    zet::MovraReaderBlit(reader, decoded.data(), static_cast<std::int32_t>(sequence.width * 4), sequence.height, 0, 0,
                         zet::kBlitFormat32);
    error.add(frames[f].data(), decoded.data(), sequence.width, sequence.height);
    zet::MovraReaderNext(reader);
  }
  zet::MovraReaderClose(reader);
  const std::optional<double> psnr = error.psnr();
  if (!psnr) return std::nullopt;
  result.psnr = *psnr;
  result.decodeCpuSeconds = decodeClock.cpuSeconds();
  result.largestFrame = static_cast<double>(largest) / target;
  return result;
}

// Encodes with a peer through the shared helpers and measures its decoded pictures with the same
// luma formula as ours. The I420 pictures come from benchmark, converted once per sequence, so the
// conversion stays off the peer's clocks. Any name other than "x264 ultrafast" selects VP8.
std::optional<Measurement> runPeer(const Frames& frames, const std::vector<movra::bench::I420Picture>& pictures,
                                   std::uint32_t bytesPerSecond, const Codec& codec, const Options& options) {
  const movra::bench::PeerRun run{&pictures, kFps, bytesPerSecond, options.threads, true};
  const std::optional<movra::bench::PeerResult> peer =
      codec.name == "x264 ultrafast" ? movra::bench::runX264(run, "ultrafast") : movra::bench::runVp8(run, kVp8Speed);
  // A missing result or a decoded count that differs from the source drops the run.
  if (!peer || peer->decoded.size() != frames.size()) return std::nullopt;
  zet::tool::LumaError error;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    // Decoded pictures go back to BGRA so LumaError compares the same pixel layout for every
    // codec.
    const std::vector<std::uint8_t> decoded = movra::bench::toBgra(peer->decoded[f]);
    error.add(frames[f].data(), decoded.data(), pictures[f].width, pictures[f].height);
  }
  Measurement result;
  result.bytes = peer->bytes;
  result.psnr = error.psnr().value_or(0.0);
  result.encodeSeconds = peer->encodeSeconds;
  result.encodeCpuSeconds = peer->encodeCpuSeconds;
  // largestFrame stays 0 for peers, which printRow shows as "-".
  result.decodeCpuSeconds = peer->decodeCpuSeconds;
  return result;
}

// Gives "-" when there is no time, such as a zero decode time. Otherwise one decimal: 60 frames
// over 0.5 s gives "120.0".
std::string perSecond(double frames, double seconds) {
  if (seconds <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", frames / seconds);
  return text;
}

void printRow(const Codec& codec, std::uint32_t bytesPerSecond, const Measurement& m, std::size_t frames) {
  // The bytes the data rate allows over the run: 90000 B/s for 60 frames at 30 fps is 180000, so
  // 171000 bytes prints 95.0 %.
  const double budget = static_cast<double>(bytesPerSecond) * static_cast<double>(frames) / kFps;
  char largest[32] = "-";
  if (m.largestFrame > 0) std::snprintf(largest, sizeof largest, "%.2f", m.largestFrame);
  // The columns follow the header that benchmark prints for each sequence. CPU ms per frame is
  // 1000 times the encoding CPU seconds over the frame count.
  std::printf("  %-20s %9u %10llu %7.1f %% %6s %8.2f dB %8s %9.1f %8s\n", codec.name.c_str(), bytesPerSecond,
              static_cast<unsigned long long>(m.bytes), 100.0 * static_cast<double>(m.bytes) / budget, largest,
              m.psnr, perSecond(static_cast<double>(frames), m.encodeSeconds).c_str(),
              1000 * m.encodeCpuSeconds / static_cast<double>(frames),
              perSecond(static_cast<double>(frames), m.decodeCpuSeconds).c_str());
}

using Curve = std::vector<movra::bench::RatePoint>;

// bdRate gives a fraction of bytes, printed as a signed whole percent: -0.123 becomes "-12 %".
// When bdRate gives no value, this prints "n/a".
std::string bdText(const Curve& reference, const Curve& test) {
  const std::optional<double> rate = movra::bench::bdRate(reference, test);
  if (!rate) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%+.0f %%", 100 * *rate);
  return text;
}

// Curves by codec, then by sequence.
using Curves = std::map<std::string, std::map<std::string, Curve>>;

// The tuned efforts against the text's mode, then each of the house
// encoder's modes against each peer that ran.
void printBdRates(const std::vector<Codec>& codecs, std::size_t ourCount, const std::vector<const RdSequence*>& run,
                  Curves& curves) {
  // A Markdown table with one column per sequence that ran, in the order it ran.
  std::printf("\nBD-rate: the house encoder's bytes at equal luma PSNR against each reference\n\n| ours against |");
  for (const RdSequence* sequence : run) std::printf(" %s |", sequence->description);
  std::printf("\n|---|");
  for (std::size_t i = 0; i < run.size(); ++i) std::printf("---|");
  std::printf("\n");
  // operator[] creates an empty curve for any codec or sequence without points, which is why
  // curves is taken by non-const reference.
  const auto row = [&](const Codec& ours, const Codec& reference) {
    std::printf("| %s vs %s |", ours.name.c_str(), reference.name.c_str());
    for (const RdSequence* sequence : run) {
      std::printf(" %s |", bdText(curves[reference.name][sequence->name], curves[ours.name][sequence->name]).c_str());
    }
    std::printf("\n");
  };
  // Starts at 1 so the text mode, codecs[0], is not compared with itself.
  for (std::size_t c = 1; c < ourCount; ++c) row(codecs[c], codecs[0]);
  // Indices from ourCount up are the peers.
  for (std::size_t peer = ourCount; peer < codecs.size(); ++peer) {
    // A peer without a single measurement gets no rows. The check comes before the row lambda,
    // whose operator[] would otherwise add the peer to curves.
    if (curves.count(codecs[peer].name) == 0) continue;
    for (std::size_t c = 0; c < ourCount; ++c) row(codecs[c], codecs[peer]);
  }
}

// Speed summed over every run of a codec at one picture size.
struct SpeedTotals {
  // Sums over every rate and sequence of one size, so the rates printed below are total frames
  // over total time.
  double frames = 0, encodeSeconds = 0, encodeCpuSeconds = 0, decodeCpuSeconds = 0;
};

// Speeds are keyed by codec name, then by size. sizes keeps the order in which sizes first
// appeared.
void printSpeeds(const std::vector<Codec>& codecs, std::map<std::string, std::map<std::string, SpeedTotals>>& speeds,
                 const std::vector<std::string>& sizes, std::uint32_t threads) {
  std::printf("\nSpeed over every data rate and sequence of a size: encoding on %u threads, frames per second\n"
              "and CPU milliseconds per frame; decoding on one thread, frames per CPU second\n\n| codec |",
              threads);
  for (const std::string& size : sizes) std::printf(" %s enc fps | CPU ms/frame | dec fps |", size.c_str());
  std::printf("\n|---|");
  for (std::size_t i = 0; i < sizes.size(); ++i) std::printf("---|---|---|");
  std::printf("\n");
  for (const Codec& codec : codecs) {
    if (speeds.count(codec.name) == 0) continue;
    std::printf("| %s |", codec.name.c_str());
    for (const std::string& size : sizes) {
      // A size that a codec never ran yields zero totals here, printed as "-" and 0.0.
      const SpeedTotals& t = speeds[codec.name][size];
      std::printf(" %s | %.1f | %s |", perSecond(t.frames, t.encodeSeconds).c_str(),
                  t.frames > 0 ? 1000 * t.encodeCpuSeconds / t.frames : 0.0,
                  perSecond(t.frames, t.decodeCpuSeconds).c_str());
    }
    std::printf("\n");
  }
}

// Parses the options and builds the codec list, ours first and then the two peers. It then runs
// every selected sequence at each of its data rates with every codec, printing a row per run and
// gathering curves and speed totals. The BD-rate and speed tables follow at the end.
int benchmark(int argc, char** argv) {
  CLI::App app{"The rate-distortion benchmark: camera moves over the sample photographs and a starfield,\n"
               "three data rates each, the house encoder in the text's mode and the tuned mode at every\n"
               "effort, next to x264 ultrafast and VP8 real-time (speed -8) when their libraries are built in.\n"
               "Luma PSNR of the decoded RGB against the source RGB: Y = 0.299 R + 0.587 G + 0.114 B on both,\n"
               "one mean squared error over every pixel of every frame. The peers' pictures are studio-range\n"
               "BT.601 4:2:0 (converted before their clocks start, back with the same matrix); x264's are its\n"
               "reconstruction, VP8's its decoder's. Encoding on two threads (--threads): frames per second by the\n"
               "clock on the wall and CPU milliseconds per frame over every thread (VP8's threads spin while they\n"
               "wait for each other, which a busy machine turns into CPU time). Decoding to planes on one thread:\n"
               "frames per CPU second, so other work on the machine does not count.\n"
               "BD-rate: log bytes over PSNR through a monotone piecewise cubic (PCHIP) over the shared range.\n"
               "Writes movra-rd.mvr in the current folder and removes it at the end.",
               "movra-rd"};
  Options options;
  std::vector<std::string> names;
  // All sequence names, so --sequence accepts only names that exist.
  for (const RdSequence& sequence : movra::bench::rdSequences()) names.push_back(sequence.name);
  app.add_option("--sequence", options.sequences, "run only these sequences [default: all]")
      ->type_name("NAME")
      ->check(CLI::IsMember(names));
  app.add_option("--frames", options.frames, "frames of each sequence, 2 to 60 [default: 60]")
      ->type_name("N")
      ->check(CLI::Range(2u, 60u).description(""));
  app.add_option("--threads", options.threads, "encoding threads of every codec, 1 to 32 [default: 2]")
      ->type_name("N")
      ->check(CLI::Range(1u, 32u).description(""));
  app.add_flag("--quick", options.quick, "20 frames, and the tuned mode at its default effort only");
  app.add_option("--peak", options.peak, "the house encoder's largest frame, as a multiple of the target [default: 8]")
      ->type_name("X")
      ->check(CLI::Range(1.0, 100.0).description(""));
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;
  if (options.quick && app.count("--frames") == 0) options.frames = 20;

  std::vector<Codec> codecs = ourCodecs(options.quick);
  // The boundary between ours and the peers: the run loop and printBdRates both test indices
  // against it.
  const std::size_t ourCount = codecs.size();
  // Peer entries carry only a name, which runPeer matches to choose x264 or VP8.
  codecs.push_back({"x264 ultrafast"});
  codecs.push_back({"VP8 rt speed -8"});
  // A single file that every run of the house encoder overwrites, removed after the last sequence.
  const std::string movie = "movra-rd.mvr";
  std::printf("load average at the start: %s\n", loadAverage().c_str());
  std::printf("%u fps, %u encoding threads, the house encoder's largest frame %.1fx its target\n", kFps,
              options.threads, options.peak);

  Curves curves;
  std::map<std::string, std::map<std::string, SpeedTotals>> speeds;
  std::vector<std::string> sizes;
  std::vector<const RdSequence*> run;
  for (const RdSequence& sequence : movra::bench::rdSequences()) {
    // An empty --sequence list runs every sequence.
    if (!options.sequences.empty() &&
        std::find(options.sequences.begin(), options.sequences.end(), sequence.name) == options.sequences.end()) {
      continue;
    }
    const std::optional<Frames> frames = movra::bench::makeFrames(sequence, options.frames, movra::sample::mediaFolder());
    if (!frames) return zet::tool::fail(std::string("cannot read the photograph ") + sequence.photograph);
    // Converted once per sequence, before any peer's clock starts, and shared by all of its data
    // rates.
    std::vector<movra::bench::I420Picture> pictures;
    for (const std::vector<std::uint8_t>& frame : *frames) {
      pictures.push_back(movra::bench::toI420(frame, sequence.width, sequence.height));
    }
    run.push_back(&sequence);
    const std::string size = std::to_string(sequence.width) + "x" + std::to_string(sequence.height);
    // Keeps each size once, in first-seen order, so sequences of equal dimensions share one speed
    // column.
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    std::printf("\n%s (%s), %zu frames; load %s\n", sequence.description, sequence.name, frames->size(),
                loadAverage().c_str());
    std::printf("  %-20s %9s %10s %9s %6s %11s %8s %9s %8s\n", "codec", "B/s", "bytes", "of budget", "peak",
                "luma PSNR", "enc fps", "CPU ms/f", "dec fps");
    for (const std::uint32_t bytesPerSecond : sequence.bytesPerSecond) {
      for (std::size_t c = 0; c < codecs.size(); ++c) {
        const Codec& codec = codecs[c];
        // The index, compared against ourCount, decides which runner is used.
        const std::optional<Measurement> m =
            c < ourCount ? runOurs(*frames, sequence, bytesPerSecond, codec, options, movie)
                         : runPeer(*frames, pictures, bytesPerSecond, codec, options);
        // A failed run adds no row, no curve point and no speed.
        if (!m) continue;
        printRow(codec, bytesPerSecond, *m, frames->size());
        std::fflush(stdout);  // a long run shows its progress
        // One point per data rate, in (bytes, PSNR) form, for bdRate.
        curves[codec.name][sequence.name].push_back({static_cast<double>(m->bytes), m->psnr});
        SpeedTotals& speed = speeds[codec.name][size];
        speed.frames += static_cast<double>(frames->size());
        speed.encodeSeconds += m->encodeSeconds;
        speed.encodeCpuSeconds += m->encodeCpuSeconds;
        speed.decodeCpuSeconds += m->decodeCpuSeconds;
      }
    }
  }
  std::remove(movie.c_str());

  printBdRates(codecs, ourCount, run, curves);
  printSpeeds(codecs, speeds, sizes, options.threads);
  std::printf("\nload average at the end: %s\n", loadAverage().c_str());
  return zet::tool::kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-rd", [&] { return benchmark(argc, argv); });
}
