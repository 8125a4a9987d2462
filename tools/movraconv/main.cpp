// movraconv: the front end's converter. Pictures through media input and
// sound through sound input, both on IN, into media output (an AVI file
// with sound, a flic, numbered still pictures) or into a WAV file, with the
// status window showing the progress.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/frontend_program.h"
#include "tools/common/input_handles.h"
#include "tools/common/media_conversion.h"
#include "tools/common/output_file.h"
#include "tools/common/status_session.h"
#include "tools/common/tool_main.h"
#include "tools/common/wav_file.h"
#include "tools/movraconv/conversion_plan.h"
#include "zetutil.h"
#include "zetutil/media/output/og_file.h"

namespace movraconv {
namespace {

using zet::tool::StatusSession;

constexpr const char* kTitle = "Movra Converter";

constexpr const char* kHelp =
    "Usage: movraconv IN OUT [switches] [/#PID]\n"
    "Converts IN (any source media input and sound input read) into OUT, whose\n"
    "extension chooses: .avi (pictures and sound; the codec as media output\n"
    "chooses it), .flc, numbered .bmp .gif .jpg .tga .tif .pcx .png pictures\n"
    "(30 frames to fr.png give fr00.png to fr29.png), or .wav (the sound alone,\n"
    "16-bit or 8-bit PCM).\n"
    "\n"
    "  /o      replace OUT without asking\n"
    "  /v      no video: OUT must then be a .wav file\n"
    "  /nN     the input's sound track, 0 the first; -1 no sound\n"
    "  /jN /kN sound start and end in milliseconds (default the frame range's)\n"
    "  /mN     bytes to skip into a raw sound file\n"
    "  /lN     read the input as raw sound: 1 8-bit mono, 2 8-bit stereo,\n"
    "          3 16-bit mono, 4 16-bit stereo\n"
    "  /gN     the raw sound's rate, 1000..96000; default 11025 (with /l)\n"
    "  /rN /bN /cN  the output sound's rate (1000..96000), bits (8, 16),\n"
    "          channels (1, 2); default the input's\n"
    "  /zN     palette mode for 8-bit frames (1 the input's own palette or built\n"
    "          ones, 2 a new palette, 3 new on changes) + 100 x scaling type\n"
    "          (0 bi-cubic, 1 bi-linear, 2 pixel dropping); .flc, .gif and .pcx\n"
    "          without a mode get /z1\n"
    "  /qN /iN /uN /&FILE /dN /tN /$N  palette entries, first entry, frames per\n"
    "          palette, palette file, system colours, halftoning, rotating entries\n"
    "  /;N     de-interlace: 1 even lines, 2 odd lines, + 8 blended\n"
    "  /fR /aR frame rate forced (no frames added or removed) or adjusted\n"
    "  /sN /eN first and last frame\n"
    "  /xN /yN /wN /hN  cropping; /(N /)N scaled width and height\n"
    "  /{N /}N /[N /]F /:N /~N  contrast, black clamp, brightness %, gamma,\n"
    "          smoothing %, de-noise\n"
    "  /#PID   started by the front end: the status window waits for Done\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad command line, 3 cancelled.\n";

// Used both by startFrontEndProgram and by usageError.
constexpr zet::tool::FrontEndProgram kProgram{"movraconv", "IN OUT [switches]",
                                              kTitle, kHelp, {2, false}};

// The sound moves in pieces of this size into a WAV file.
constexpr std::uint32_t kSoundPiece = 1 << 16;


// An output not closed is given up: an early return leaves no file behind.
struct OutputAbort {
  // Deleter for the output's unique_ptr, so every early return aborts the output; a successful
  // close calls release() first.
  void operator()(OGFile* file) const { zet::output::abortOutput(file); }
};

using zet::tool::SoundInput;

// Needs plan.sound to be set. planConversion always sets it for a .wav output, and convertMedia
// checks for it first.
SoundInput openSound(const Plan& plan, SFileCallback callback) {
  const SoundOpen& s = *plan.sound;
  return SoundInput(SFileOpen(plan.input.c_str(), s.rate, s.bits, s.channels, s.start, s.end, s.track, s.rawFormat,
                              s.skip, 0, callback));
}

// Writes a header with a data length of 0, copies the sound in kSoundPiece pieces, then rewrites
// the header once the length is known.
int convertSound(const Plan& plan, StatusSession& status) {
  if (!status.mayWrite(plan.output, plan.overwrite)) return status.closeStopped();
  const SoundInput sound = openSound(plan, StatusSession::inputReport);
  if (!sound) return status.closeStopped();
  const zet::tool::WavFormat format{sound->rate, static_cast<std::uint16_t>(sound->channels),
                                    static_cast<std::uint16_t>(sound->bits)};
  zet::tool::OutputFile out(plan.output);
  if (!out.isOpen()) {
    status.error("Error creating " + plan.output + ".");
    return status.finish(zet::tool::kFailed, "");
  }
  // The length is unknown until the copy ends; the real header replaces this one at offset 0
  // below.
  out.write(wavHeader(format, 0).data(), 44);
  std::vector<std::uint8_t> piece(kSoundPiece);
  std::uint64_t total = 0;
  // Used only for the seconds shown; a zero rate shows 0.0 rather than dividing by zero.
  const double bytesPerSecond = static_cast<double>(sound->rate) * sound->block;
  while (!sound->at_end) {
    const std::size_t got = zet::tool::readSoundInput(*sound, piece.data(), piece.size());
    out.write(piece.data(), got);
    total += got;
    char shown[64];
    std::snprintf(shown, sizeof shown, "Sound: %.1f seconds", bytesPerSecond > 0 ? static_cast<double>(total) / bytesPerSecond : 0.0);
    if (status.progress(shown)) return status.finish(zet::tool::kFrontEndCancelled, "Cancelled.");
  }
  // A WAV file's sizes are 32-bit, so the data plus the 44 header bytes must fit in 0xFFFFFFFF.
  if (total > 0xFFFFFFFFu - 44) {
    status.error("The sound is too long for a WAV file.");
    return status.finish(zet::tool::kFailed, "");
  }
  const auto dataBytes = static_cast<std::uint32_t>(total);
  // For example, 1001 bytes get one zero byte after them, while the header still says 1001.
  if (dataBytes & 1) out.write("", 1);  // chunks are padded to an even length
  const std::string header = wavHeader(format, dataBytes);
  // The file is committed only after the real header is written; a failure of either step is
  // reported the same way.
  if (!out.writeAt(0, header.data(), header.size()) || !out.commit()) {
    status.error("Error writing " + plan.output + ".");
    return status.finish(zet::tool::kFailed, "");
  }
  // An error counted by the status session during the copy marks the written file as failed.
  if (status.errors() > 0) return status.finish(zet::tool::kFailed, "Conversion failed.");
  return status.finish(zet::tool::kFinished, "Done: " + std::to_string(total) + " bytes of sound.");
}

int convertMedia(const Plan& plan, StatusSession& status) {
  const zet::tool::InputSwitches& switches = *plan.pictures;
  zet::tool::PictureInput pictures(
      zet::tool::openPictures(plan.input, switches, plan.openFlags, "Reading", StatusSession::inputReport));
  if (!pictures) return status.closeStopped();
  // An input without sound is converted without it.
  SoundInput sound;
  // Opened without a report callback.
  if (plan.sound) sound = openSound(plan, nullptr);

  // The first picture is read before the output is created, so that an
  // input with no readable frame leaves an existing output as it was.
  if (!zet::tool::getPicture(*pictures, switches)) return status.closeStopped();
  std::unique_ptr<OGFile, OutputAbort> output(
      zet::tool::createOutputFor(*pictures, plan.output, plan.overwrite ? zet::tool::kOutputOverwriteUnasked : 0,
                                 StatusSession::inputReport));
  if (!output) return status.closeStopped();

  // The expected frame count drives both the progress text and the end of the loop.
  const std::uint32_t frames = pictures->output_frames;
  std::uint32_t frame = 1;
  bool complete = true;
  for (;;) {
    // Sound is put before each frame so that sound and pictures interleave.
    if (sound) {
      zet::tool::putSoundBeforeFrame(*output, sound->rate, sound->bits, sound->channels,
                                     [&](void* buffer, std::size_t bytes) {
                                       return zet::tool::readSoundInput(*sound, buffer, bytes);
                                     });
    }
    OGFilePut(output.get(), pictures->pixels, pictures->palette);
    const std::string shown = "Frame " + std::to_string(frame) + " of " + std::to_string(frames);
    // After a break, frame holds the number of frames put.
    if (status.progress(shown) || output->failed || pictures->last_frame || frame >= frames) break;
    ++frame;
    // A picture that fails to read ends the loop but keeps what was written, marked as incomplete.
    if (!zet::tool::getPicture(*pictures, switches)) {
      complete = false;
      break;
    }
  }
  if (status.cancelled()) {
    // reset() runs OutputAbort.
    output.reset();  // the abort removes what was written; OUT stays as it was
    return status.finish(zet::tool::kFrontEndCancelled, "Cancelled.");
  }
  // release() hands the file to OGFileClose so the deleter does not abort it; a result of 0 bytes
  // counts as failure.
  const std::uint64_t bytes = OGFileClose(output.release());
  if (bytes == 0 || status.errors() > 0) return status.finish(zet::tool::kFailed, "Conversion failed.");
  std::string done = "Done: " + std::to_string(frame) + " frames, " + std::to_string(bytes) + " bytes.";
  if (!complete) done += " The input ended early.";
  return status.finish(zet::tool::kFinished, done);
}

int convert(const Plan& plan) {
  StatusSession status(kTitle, plan.output, plan.owner);
  // A return of 0 means IN and OUT are the same file, which is refused before anything is opened.
  if (CheckForDup(plan.input.c_str(), plan.output.c_str()) == 0) {
    status.error("The output " + plan.output + " is the input.");
    return status.finish(zet::tool::kFailed, "");
  }
  // Only a .wav output takes the sound-only path.
  return plan.wave ? convertSound(plan, status) : convertMedia(plan, status);
}

int run(int argc, char** argv) {
  const auto start = zet::tool::startFrontEndProgram(kProgram, argc, argv);
  // startFrontEndProgram yields either an exit status to return at once or the parsed command
  // line.
  if (const int* status = std::get_if<int>(&start)) return *status;
  const zet::tool::FrontEndCommandLine& line = std::get<zet::tool::FrontEndCommandLine>(start);
  const auto planned = planConversion(line);
  // Planning errors leave through usageError with the program's usage.
  if (const auto* error = std::get_if<std::string>(&planned)) return zet::tool::usageError(kProgram, *error);
  return convert(std::get<Plan>(planned));
}

}  // namespace
}  // namespace movraconv

// The whole tool runs inside runTool, which is given the tool's name.
int main(int argc, char** argv) {
  return zet::tool::runTool("movraconv", [&] { return movraconv::run(argc, argv); });
}
