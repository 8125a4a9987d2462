// movra: the front end's compressor. Pictures through media input and sound
// through sound input, both on IN, into a house video file OUT, with the
// status window showing the progress.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "movramake.h"
#include "tools/common/exit_status.h"
#include "tools/common/frontend_program.h"
#include "tools/common/input_handles.h"
#include "tools/common/status_session.h"
#include "tools/common/tool_main.h"
#include "tools/movra/block_change.h"
#include "tools/movra/movra_plan.h"
#include "zetutil.h"

namespace movra::compressor {
namespace {

using zet::tool::StatusSession;

constexpr const char* kTitle = "Movra Compressor";

constexpr const char* kHelp =
    "Usage: movra IN OUT [switches] [/@\"*HINTS\"] [/#PID]\n"
    "Compresses the pictures of IN (any source media input reads) and its sound\n"
    "into the house video file OUT.\n"
    "\n"
    "  /dN     data rate: above 200 bytes per second, else per cent of the input's\n"
    "          own rate (file size over duration); default 400000\n"
    "  /mF     peak: up to 10 a multiple of the data rate, above 10 bytes per second;\n"
    "          default 3\n"
    "  /lN     sound coding: below 100 DCT coding at that quality, 100 and up FFT\n"
    "          coding; -1 no sound; default 4\n"
    "  /rN /bN /cN  the sound track's rate (1000..96000), bits (8, 16), channels\n"
    "          (1, 2); default the input's\n"
    "  /pN     look-ahead window, 2..64 frames; default 8\n"
    "  /kN     a key frame at least every N frames; default one per 10 seconds\n"
    "  /jN     a key frame when N per cent (1..100) of the 8x8 luma blocks differ\n"
    "          from the previous picture's by a mean absolute difference above 8\n"
    "  /iN     scaling compression 0..5 (1, 2 halve the height, 3 the width, 4, 5\n"
    "          both), + 100 grey video\n"
    "  /zN     100 x scaling type (0 bi-cubic, 1 bi-linear, 2 pixel dropping),\n"
    "          + 1000 codes the input's alpha plane\n"
    "  /;N     de-interlace: 1 even lines, 2 odd lines, + 8 blended\n"
    "  /fR /aR frame rate forced (no frames added or removed) or adjusted\n"
    "  /sN /eN first and last frame\n"
    "  /xN /yN /wN /hN  cropping; /(N /)N scaled width and height\n"
    "  /{N /}N /[N /]F /:N /~N  contrast, black clamp, brightness %, gamma,\n"
    "          smoothing %, de-noise\n"
    "  /tN     the input's sound track\n"
    "  /o      replace OUT without asking\n"
    "  /@TEXT  hints, or /@*FILE a file of them (deleted after reading when it lies\n"
    "          directly in $TMPDIR): entries by line breaks or ';', fields by commas:\n"
    "          start, end (output frames from 1), rate, peak (as /d, /m), key (not 0:\n"
    "          a key frame at start), contrast, smoothing, black clamp, brightness,\n"
    "          gamma, de-noise; an empty field keeps the switch's value\n"
    "  /#PID   started by the front end: the status window waits for Done\n"
    "  --tuning=tuned|text  the encoder's choices: tuned (the default), or the\n"
    "          format's text\n"
    "  --effort=N  tuned effort: 0 default, 1 fastest, higher more thorough\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad command line, 3 cancelled.\n";

constexpr zet::tool::FrontEndProgram kProgram{"movra", "IN OUT [switches] [/@\"*HINTS\"]",
                                              kTitle, kHelp, {2, false}};


// The hint text: the value itself, or with '*' the file the front end wrote,
// which is removed once read when it lies directly in the temporary folder.
std::optional<std::string> hintText(const std::string& value) {
  // Without a leading '*', the value itself is the text, including an empty value.
  if (value.empty() || value[0] != '*') return value;
  const std::filesystem::path file = value.substr(1);
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  const char* folder = std::getenv("TMPDIR");
  std::error_code ignored;
  // TMPDIR, or /tmp when it is unset or empty, is compared in canonical form, so only a file
  // directly inside that folder is removed; errors are ignored.
  const std::filesystem::path temporary =
      std::filesystem::weakly_canonical(folder && *folder ? folder : "/tmp", ignored);
  if (std::filesystem::weakly_canonical(file, ignored).parent_path() == temporary) {
    std::filesystem::remove(file, ignored);
  }
  return text;
}

// Discards the file being written unless it was closed: an early return or
// an exception must not leave the temporary file behind.
struct EncoderCloser {
  // Its second argument of 1 makes the close discard the output.
  void operator()(MovraMakeHandleHead* handle) const { MovraMakeClose(handle, 1); }
};

// These are set by compress before the callbacks run, since onSound and onEncoderStatus read them
// instead of their context arguments.
StatusSession* session = nullptr;
SFile* soundInput = nullptr;
// The plane steps of a frame come without its number, and they take most of
// the time: they show the number of the frame last reported, so the status
// window tells how far the run is.
std::int32_t compressingFrame = -1;

// Fills the encoder's buffer from the sound input until it is full or the input ends, and returns
// the bytes filled, which is fewer at the end.
std::uint32_t ZET_CALL onSound(void*, std::uint32_t, void* buffer, std::uint32_t bytes) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t filled = 0;
  while (filled < bytes && !soundInput->at_end) {
    const std::uint32_t got = SFileGet(soundInput, out + filled, bytes - filled);
    // A zero read at the end stops the loop, where it would otherwise spin.
    if (got == 0 && soundInput->at_end) break;
    filled += got;
  }
  return filled;
}

std::int32_t ZET_CALL onEncoderStatus(std::uint32_t kind, void* subject, const char* text) {
  // Kind 2 is an error: it goes to the status window, and 0 is returned.
  if (kind == 2) {
    session->error(text ? text : "");
    return 0;
  }
  const auto* head = static_cast<MovraMakeHandle>(subject);
  std::string shown = text ? text : "";
  // Steps whose status_frame is negative keep the frame last reported.
  if (head && head->status_frame >= 0) compressingFrame = head->status_frame;
  if (head && compressingFrame >= 0) {
    // Zero-based frame 4 of 100 shows as " frame 5 of 100".
    shown += " frame " + std::to_string(compressingFrame + 1) + " of " + std::to_string(head->frame_count);
  }
  return session->progress(shown) ? 1 : 0;
}

// The input's own data rate: its size over its duration.
double inputBytesPerSecond(const GFile& file) {
  // Uses the source's frame count and rate when both are known, else the output's. For example,
  // 250 frames at 25/1 last 10 s, so 5,000,000 bytes give 500,000 bytes per second.
  const double seconds = file.source_frames && file.source_num
                             ? static_cast<double>(file.source_frames) * file.source_den / file.source_num
                             : static_cast<double>(file.output_frames) * file.rate_den / file.rate_num;
  // 0 when no duration is known.
  return seconds > 0 ? static_cast<double>(file.file_size) / seconds : 0;
}

// The first entry in text order that covers the frame wins, so overlapping later entries are
// ignored for those frames.
const Hint* hintFor(const std::vector<Hint>& hints, std::uint32_t frame) {
  for (const Hint& hint : hints) {
    if (frame >= hint.start && frame <= hint.end) return &hint;
  }
  return nullptr;
}

MovraMakeTrack soundTrack(const Plan& plan, const SFile& sound) {
  // The plan's bits when given, else 8 for an 8-bit source and 16 otherwise.
  const std::uint32_t announced = plan.sound->announcedBits ? plan.sound->announcedBits
                                  : sound.source_bits == 8   ? 8
                                                             : 16;
  return {0, sound.rate, announced, sound.channels, plan.soundCode, 0, onSound};
}

int compress(const Plan& plan, const std::vector<Hint>& hints) {
  StatusSession status(kTitle, plan.output, plan.owner);
  session = &status;
  // CheckForDup returns 0 when both names lead to the same file.
  if (CheckForDup(plan.input.c_str(), plan.output.c_str()) == 0) {
    const std::string text = "The output " + plan.output + " is the input.";
    status.error(text);
    return status.finish(zet::tool::kFailed, text);
  }
  if (!status.mayWrite(plan.output, plan.overwrite)) return status.closeStopped();

  const PictureOpen& p = plan.pictures;
  zet::tool::PictureInput pictures(
      GFileOpen(plan.input.c_str(), p.flags, p.forcedNumerator, p.forcedDenominator, p.adjustedNumerator,
                p.adjustedDenominator, p.scaleWidth, p.scaleHeight, p.cropLeft, p.cropTop, p.cropWidth,
                p.cropHeight, p.firstFrame, p.lastFrame, 65536, 0, 256, 0, 0, 0, "", "Reading",
                StatusSession::inputReport));
  if (!pictures) return status.closeStopped();
  zet::tool::SoundInput sound;
  std::vector<MovraMakeTrack> tracks;
  if (plan.sound) {
    const SoundOpen& s = *plan.sound;
    // No callback: an input without sound is compressed without a track.
    sound.reset(SFileOpen(plan.input.c_str(), s.rate, 16, s.channels, s.start, s.end, s.track, 0, 0, 0, nullptr));
    soundInput = sound.get();
    if (sound) tracks.push_back(soundTrack(plan, *sound));
  }

  // A rate denominator of 0 is raised to 1 to avoid dividing by zero.
  const double fps = static_cast<double>(pictures->rate_num) / std::max<std::uint32_t>(pictures->rate_den, 1);
  const double inputRate = inputBytesPerSecond(*pictures);
  const std::uint32_t keyInterval =
      plan.keyInterval ? *plan.keyInterval : static_cast<std::uint32_t>(std::max(1.0, std::round(10 * fps)));
  const std::uint32_t frames = pictures->output_frames;

  // The first picture is read before the output is created, so that an
  // input with no readable frame leaves an existing output as it was.
  Filters filters = plan.filters;
  // A frame inside a hint uses that hint's filters, otherwise the plan's; success only when
  // GFileGet returns 1.
  auto getPicture = [&](std::uint32_t frame) {
    const Hint* hint = hintFor(hints, frame);
    const Filters& f = hint ? hint->filters : filters;
    return GFileGet(pictures.get(), f.denoise, f.smoothingAmounts(), f.contrast, f.brightness, f.gamma,
                    f.blackClamp) == 1;
  };
  // Reading frame 1 before MovraMake means an unreadable input creates no output.
  if (!getPicture(1)) return status.closeStopped();
  // The tuning is set before the encoder is created.
  MovraMakeSetTuning(zet::tool::tuningWord(plan.tuning));
  std::unique_ptr<MovraMakeHandleHead, EncoderCloser> encoder(
      MovraMake(plan.output.c_str(), static_cast<std::int32_t>(pictures->pitch), pictures->width, pictures->height,
                frames, keyInterval, plan.pictureCode, pictures->rate_num, pictures->rate_den,
                static_cast<std::uint32_t>(tracks.size()), tracks.empty() ? nullptr : tracks.data(), plan.window,
                onEncoderStatus));
  if (!encoder) return status.finish(zet::tool::kFailed, "");

  BlockChange change;
  std::uint32_t frame = 1;
  bool complete = true;
  for (;;) {
    const Hint* hint = hintFor(hints, frame);
    const DataRate rate = hint && hint->rate ? *hint->rate : plan.rate;
    const Peak peak = hint && hint->peak ? *hint->peak : plan.peak;
    const std::uint32_t target = targetFrameBytes(rate, fps, inputRate);
    // A key frame is forced on frame 1 and on the first frame of a hint that asks for one.
    bool key = frame == 1 || (hint && hint->key && hint->start == frame);
    // Measured every frame whenever /j is given, so BlockChange's previous picture is always the
    // frame just before.
    if (plan.changePercent) {
      const std::uint32_t changed =
          change.changedPercent(pictures->pixels, pictures->width, pictures->height, static_cast<std::int32_t>(pictures->pitch));
      key = key || changed >= *plan.changePercent;
    }
    // The frame's ceiling is derived from the peak and the frame target.
    MovraMakePutVideo(encoder.get(), target, maximumFrameBytes(peak, target, fps), key ? 1 : 0, pictures->pixels);
    // The loop stops on a cancel, an encoder failure, the input's last frame, or once the planned
    // frame count is put.
    if (status.cancelled() || encoder->failed || pictures->last_frame || frame >= frames) break;
    ++frame;
    if (!getPicture(frame)) {
      complete = false;
      break;
    }
  }
  if (status.cancelled()) {
    // The encoder's abort removes its temporary file; OUT stays as it was.
    MovraMakeClose(encoder.release(), 1);
    return status.finish(zet::tool::kFrontEndCancelled, "Cancelled.");
  }
  // A close that keeps the file returns its size; 0 means the file was not written.
  const std::uint64_t bytes = MovraMakeClose(encoder.release(), 0);
  if (bytes == 0 || status.errors() > 0) return status.finish(zet::tool::kFailed, "Compression failed.");
  std::string done = "Done: " + std::to_string(frame) + " frames, " + std::to_string(bytes) + " bytes.";
  if (!complete) done += " The input ended early.";
  return status.finish(zet::tool::kFinished, done);
}

// A status from startFrontEndProgram ends the run at once. Plan and hint errors are reported as
// usage errors before compress opens any file.
int run(int argc, char** argv) {
  const auto start = zet::tool::startFrontEndProgram(kProgram, argc, argv);
  if (const int* status = std::get_if<int>(&start)) return *status;
  const zet::tool::FrontEndCommandLine& line = std::get<zet::tool::FrontEndCommandLine>(start);
  const auto planned = planCompression(line);
  if (const auto* error = std::get_if<std::string>(&planned)) return zet::tool::usageError(kProgram, *error);
  const Plan& plan = std::get<Plan>(planned);
  std::vector<Hint> hints;
  if (plan.hints) {
    const std::optional<std::string> text = hintText(*plan.hints);
    // Only a '*' value can fail, so substr(1) drops that '*' from the file name.
    if (!text) return zet::tool::usageError(kProgram, "cannot read the hint file " + plan.hints->substr(1));
    auto readBack = readHints(*text, plan);
    if (const auto* error = std::get_if<std::string>(&readBack)) return zet::tool::usageError(kProgram, *error);
    hints = std::get<std::vector<Hint>>(readBack);
  }
  return compress(plan, hints);
}

}  // namespace
}  // namespace movra::compressor

int main(int argc, char** argv) {
  return zet::tool::runTool("movra", [&] { return movra::compressor::run(argc, argv); });
}
