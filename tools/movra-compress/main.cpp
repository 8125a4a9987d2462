// movra-compress: compresses a YUV4MPEG2 file or raw 32-bit frames, with an
// optional WAV sound track, into a house video file.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "movramake.h"
#include "tools/common/exit_status.h"
#include "tools/common/luma_psnr.h"
#include "tools/common/output_guard.h"
#include "tools/common/tool_main.h"
#include "tools/common/wav_file.h"
#include "tools/movra-compress/options.h"
#include "tools/movra-compress/picture_source.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace movra::compress {
namespace {

using zet::tool::fail;

std::atomic<bool> interrupted{false};
void onInterrupt(int) { interrupted = true; }

struct Progress {
  bool quiet = false;
  bool terminal = false;
  std::atomic<bool> lineOpen = false;  // a terminal's progress line waits for its end
  std::uint32_t frames = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  // The encoder's error reports, each printed when it came; the encoder's
  // worker threads may report too.
  std::atomic<std::uint32_t> errors = 0;
};
Progress progress;

void endProgressLine() {
  if (progress.lineOpen.exchange(false)) std::fputc('\n', stderr);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void showProgress(std::int32_t frame) {
  if (progress.quiet) return;
  const double elapsed = secondsSince(progress.start);
  const double speed = elapsed > 0 ? frame / elapsed : 0;
  const double left = speed > 0 ? (progress.frames - static_cast<std::uint32_t>(frame)) / speed : 0;
  std::fprintf(stderr, "%sframe %d/%u (%.0f%%) %.1f fps, %.0f s left%s", progress.terminal ? "\r" : "", frame + 1,
               progress.frames, 100.0 * (frame + 1) / std::max<std::uint32_t>(progress.frames, 1), speed, left,
               progress.terminal ? "   " : "\n");
  progress.lineOpen = progress.terminal;
}

// The encoder reports errors from creation to close (a destination it could
// not replace is reported by the close, with the name the file was left
// under); each one is printed as it comes and fails the job.
void reportEncoderError(const char* text) {
  endProgressLine();
  zet::tool::note(text);
  ++progress.errors;
}

// kFailed; `message` is printed only when the encoder said nothing itself.
int failUnlessReported(const std::string& message) {
  if (progress.errors > 0) return zet::tool::kFailed;
  return fail(message);
}

int32_t ZET_CALL onStatus(uint32_t kind, void* subject, const char* text) {
  if (kind == 2) {
    reportEncoderError(text);
    return 0;
  }
  if (std::strcmp(text, "Compressing") == 0) showProgress(static_cast<MovraMakeHandle>(subject)->status_frame);
  return interrupted ? 1 : 0;
}

zet::tool::WavReader wav;
uint32_t ZET_CALL onSound(void*, uint32_t, void* buffer, uint32_t bytes) { return wav.read(buffer, bytes); }

// Discards the file being written unless it was closed: a std::bad_alloc on
// the way out must not leave the temporary file behind.
struct EncoderCloser {
  void operator()(MovraMakeHandleHead* handle) const { MovraMakeClose(handle, 1); }
};
using Encoder = std::unique_ptr<MovraMakeHandleHead, EncoderCloser>;

// The frames the finished file holds, as its header says.
std::uint32_t framesInFile(const std::string& movie) {
  constexpr std::uint32_t kHeaderOnly = 0x08204000;
  zet::MovraReader* reader = zet::MovraReaderOpen(movie.c_str(), kHeaderOnly);
  if (!reader) return 0;
  const std::uint32_t frames = reader->frames;
  zet::MovraReaderClose(reader);
  return frames;
}

// A sound track longer than the video is cut at the video's end; say so.
void noteLongerSound(const Options& options, const PictureSource& pictures) {
  const zet::tool::WavFormat& format = wav.format();
  const double soundSeconds = static_cast<double>(wav.dataBytes()) / (format.sampleRate * format.channels * 2.0);
  const double videoSeconds = pictures.frames / pictures.rate.perSecond();
  if (soundSeconds > videoSeconds + 0.001) {
    char text[256];
    std::snprintf(text, sizeof text, "the sound of %s lasts %.2f s, the video %.2f s: the sound is cut at %.2f s",
                  options.wav.c_str(), soundSeconds, videoSeconds, videoSeconds);
    zet::tool::note(text);
  }
}

int run(const Options& options) {
  std::vector<std::string> inputs{options.input};
  if (!options.wav.empty()) inputs.push_back(options.wav);
  if (const auto refusal = zet::tool::refuseOutput(options.output, inputs, options.overwrite)) return fail(*refusal);

  std::string error;
  const RawFormat raw{options.size.width, options.size.height, options.rate};
  std::unique_ptr<PictureSource> pictures = openPictureSource(options.input, raw, error);
  if (!pictures) return fail(error);
  if (pictures->frames == 0) return fail(options.input + " holds no whole frame");
  std::vector<MovraMakeTrack> tracks;
  if (!options.wav.empty()) {
    if (!wav.open(options.wav, error)) return fail(error);
    noteLongerSound(options, *pictures);
    const std::uint32_t codec = options.soundQuality + (options.fftSound ? 100 : 0);
    tracks.push_back({0, wav.format().sampleRate, 16, wav.format().channels, codec, 0, onSound});
  }
  // The first frame is read before the output is created, so that an input
  // with no readable frame leaves an existing output as it was.
  std::vector<std::uint8_t> pixels;
  if (!pictures->next(pixels)) return fail("no frame of " + options.input + " can be read");

  const double fps = pictures->rate.perSecond();
  const std::uint32_t key = options.keyInterval ? *options.keyInterval
                                                : static_cast<std::uint32_t>(std::max(1.0, std::round(10 * fps)));
  const std::uint32_t target =
      options.frameBytes ? options.frameBytes
                         : static_cast<std::uint32_t>(std::min(4294967295.0, std::max(1.0, options.dataRate / fps)));
  const auto maximum = static_cast<std::uint32_t>(std::min(4294967295.0, target * options.peak));
  const std::uint32_t code = (options.grey ? 100 : 0) + (options.alpha ? 1000 : 0);
  if (options.threads) MovraMakeSetMaxCPUs(options.threads);
  MovraMakeSetTuning(zet::tool::tuningWord(options.tuning));

  progress.quiet = options.quiet;
  progress.terminal = isatty(STDERR_FILENO) != 0;
  progress.frames = pictures->frames;
  std::signal(SIGINT, onInterrupt);
  Encoder encoder(MovraMake(options.output.c_str(), static_cast<int32_t>(pictures->width * 4), pictures->width,
                            pictures->height, pictures->frames, key, code, pictures->rate.num, pictures->rate.div,
                            static_cast<uint32_t>(tracks.size()), tracks.empty() ? nullptr : tracks.data(),
                            options.window, onStatus));
  if (!encoder) return failUnlessReported("cannot create " + options.output);
  std::uint32_t given = 0;
  do {
    MovraMakePutVideo(encoder.get(), target, maximum, given == 0, pixels.data());
    ++given;
  } while (!interrupted && given < pictures->frames && pictures->next(pixels));
  const bool failed = encoder->failed != 0;
  const std::uint64_t bytes = MovraMakeClose(encoder.release(), 0);
  const double seconds = secondsSince(progress.start);
  endProgressLine();
  if (failed || bytes == 0 || progress.errors > 0) return failUnlessReported("compression failed");

  const std::uint32_t written = framesInFile(options.output);
  std::printf("frames: %u\nbytes: %llu\ndata rate: %.0f bytes/s\nspeed: %.1f fps\n", written,
              static_cast<unsigned long long>(bytes), static_cast<double>(bytes) * fps / std::max(written, 1u),
              seconds > 0 ? given / seconds : 0.0);
  if (interrupted) {
    std::printf("stopped early (Ctrl-C): %s holds %u of %u frames\n", options.output.c_str(), written,
                pictures->frames);
    return zet::tool::kCancelled;
  }
  if (given < pictures->frames) {
    zet::tool::note("only " + std::to_string(given) + " of " + std::to_string(pictures->frames) + " frames of " +
                    options.input + " could be read");
  }
  if (options.psnr) {
    std::unique_ptr<PictureSource> again = openPictureSource(options.input, raw, error);
    const std::optional<double> psnr =
        again ? zet::tool::lumaPsnr(options.output, again->width, again->height,
                                    [&]() -> const std::uint8_t* { return again->next(pixels) ? pixels.data() : nullptr; })
              : std::nullopt;
    if (psnr) std::printf("luma PSNR: %.2f dB\n", *psnr);
  }
  return zet::tool::kFinished;
}

}  // namespace
}  // namespace movra::compress

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-compress", [&] {
    movra::compress::Options options;
    if (const std::optional<int> status = movra::compress::parseOptions(argc, argv, options)) return *status;
    return movra::compress::run(options);
  });
}
