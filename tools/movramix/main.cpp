// movramix: the front end's mixer. Sound input on SOUND mixed by MovraMix
// into the house video VIDEO as one track, written to OUT, with the status
// window showing the progress.
#include <cstdio>
#include <string>
#include <vector>

#include "movramake.h"
#include "tools/common/exit_status.h"
#include "tools/common/frontend_program.h"
#include "tools/common/input_handles.h"
#include "tools/common/status_session.h"
#include "tools/common/tool_main.h"
#include "tools/movramix/mix_plan.h"
#include "zetutil.h"

namespace movra::mixer {
namespace {

using zet::tool::StatusSession;

constexpr const char* kTitle = "Movra Mixer";
constexpr std::uint32_t kRemovalRate = 22050;

constexpr const char* kHelp =
    "Usage: movramix \"VIDEO[|OFFSET]\" SOUND OUT [switches] [/#PID]\n"
    "Mixes the sound of SOUND (any source sound input reads) into the house video\n"
    "file VIDEO as one track and writes OUT, which may be VIDEO itself. The video\n"
    "and the other tracks are copied. SOUND \"-\" removes the track instead.\n"
    "OFFSET is where the movie starts inside VIDEO (a self-playing program).\n"
    "\n"
    "  /tN     the track id to write (default 0); an existing id is replaced\n"
    "  /lN     sound compression: below 100 DCT coding at that quality (0 nearly\n"
    "          lossless, 4 barely lossy, 99 very lossy), 100 and up FFT coding;\n"
    "          default 4\n"
    "  /rN /bN /cN  the track's rate (1000..65535), bits (8, 16), channels (1, 2);\n"
    "          default the sound's own\n"
    "  /fR     the frame rate to write (a fraction; negative: a frame period)\n"
    "  /nN     start the sound at frame N - 1 (N above 0), or after -N\n"
    "          milliseconds (N below 0)\n"
    "  /p      loop the sound until the video ends\n"
    "  /sN /eN start and end of the sound in milliseconds\n"
    "  /iN     the sound's source track (0 the first)\n"
    "  /yN     read SOUND as headerless: 1 8-bit mono, 2 8-bit stereo, 3 16-bit\n"
    "          mono, 4 16-bit stereo (5, mix as non-sound, is refused: the lossy\n"
    "          coding would destroy data that is not sound)\n"
    "  /dN /kN with /y: the headerless sound's rate (default 11025) and the bytes\n"
    "          to skip into it\n"
    "  /o      replace OUT without asking\n"
    "  /#PID   started by the front end: the status window waits for Done\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad command line, 3 cancelled.\n";

constexpr zet::tool::FrontEndProgram kProgram{"movramix", "\"VIDEO[|OFFSET]\" SOUND OUT [switches]",
                                              kTitle, kHelp, {3, false}};



StatusSession* session = nullptr;
SFile* soundInput = nullptr;
bool loopSound = false;

// Fills the request from sound input; with /p the sound starts over at its
// end. A sound that gives nothing after a reset, or nothing before its end,
// ends the track, so that neither an empty nor a stalled source loops for ever.
std::uint32_t ZET_CALL onSound(void*, std::uint32_t, void* buffer, std::uint32_t bytes) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t filled = 0;
  bool emptySinceReset = false;
  while (filled < bytes) {
    if (soundInput->at_end) {
      if (!loopSound || emptySinceReset) break;
      SFileReset(soundInput);
      emptySinceReset = true;
      continue;
    }
    const std::uint32_t got = SFileGet(soundInput, out + filled, bytes - filled);
    if (got == 0 && !soundInput->at_end) break;
    if (got > 0) emptySinceReset = false;
    filled += got;
  }
  return filled;
}

std::int32_t ZET_CALL onMixStatus(std::uint32_t kind, void* subject, const char* text) {
  if (kind == 2) {
    session->error(text ? text : "");
    return 0;
  }
  std::string shown = text && *text ? text : "Mixing";
  if (const auto* progress = static_cast<const MovraMixProgress*>(subject)) {
    shown += " frame " + std::to_string(progress->frame + 1) + " of " + std::to_string(progress->frames);
  }
  return session->progress(shown) ? 1 : 0;
}

int mix(const Plan& plan) {
  StatusSession status(kTitle, plan.output, plan.owner);
  session = &status;
  zet::tool::SoundInput sound;
  // Without a callback the descriptor removes the track of that id; its
  // format is never used but must still be one a track may have.
  MovraMakeTrack track{plan.mix.trackId, kRemovalRate, 16, 1, plan.mix.soundCode, 0, nullptr};
  if (plan.sound) {
    const SoundOpen& s = plan.soundOpen;
    sound.reset(SFileOpen(plan.sound->c_str(), s.rate, 16, s.channels, s.start, s.end, s.track, s.rawFormat, s.skip,
                          0, StatusSession::inputReport));
    if (!sound) return status.closeStopped();
    soundInput = sound.get();
    loopSound = plan.loop;
    track.sample_rate = sound->rate;
    track.bits = plan.mix.announcedBits ? plan.mix.announcedBits : sound->source_bits == 8 ? 8 : 16;
    track.channels = sound->channels;
    track.callback = onSound;
  }
  if (!status.mayWrite(plan.output, plan.overwrite)) return status.closeStopped();

  const MixCall& m = plan.mix;
  const std::uint32_t bytes = MovraMix(plan.video.c_str(), plan.output.c_str(), m.offset, m.rateDividend,
                                       m.rateDivider, m.delay, 1, &track, onMixStatus);
  if (status.cancelled()) {
    // MovraMix discarded its output on the stop request; OUT stays as it was.
    return status.finish(zet::tool::kFrontEndCancelled, "Cancelled.");
  }
  if (bytes == 0 || status.errors() > 0) return status.finish(zet::tool::kFailed, "Mixing failed.");
  return status.finish(zet::tool::kFinished, "Done: " + std::to_string(bytes) + " bytes.");
}

int run(int argc, char** argv) {
  const auto start = zet::tool::startFrontEndProgram(kProgram, argc, argv);
  if (const int* status = std::get_if<int>(&start)) return *status;
  const zet::tool::FrontEndCommandLine& line = std::get<zet::tool::FrontEndCommandLine>(start);
  const auto planned = planMix(line);
  if (const auto* error = std::get_if<std::string>(&planned)) return zet::tool::usageError(kProgram, *error);
  return mix(std::get<Plan>(planned));
}

}  // namespace
}  // namespace movra::mixer

int main(int argc, char** argv) {
  return zet::tool::runTool("movramix", [&] { return movra::mixer::run(argc, argv); });
}
