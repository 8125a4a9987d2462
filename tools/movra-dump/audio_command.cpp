// movra-dump audio: a track's decoded sound, frame after frame, exactly as
// the track reader gives it (16-bit little-endian, or unsigned 8-bit).
#include <memory>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_main.h"
#include "tools/movra-dump/commands.h"
#include "tools/movra-dump/open_reader.h"
#include "zetutil/movra/sound/movra_track.h"

namespace zet::dump {
namespace {

constexpr std::uint32_t kSoundOpenFlags = 0x08004000;

struct TrackCloser {
  void operator()(zet::MovraTrack* track) const { zet::MovraTrackClose(track); }
};

}  // namespace

int runAudio(const std::string& movie, std::uint32_t track, const std::string& output) {
  const Reader reader = openReader(movie, kSoundOpenFlags);
  if (!reader) return zet::tool::kFailed;
  // Tracks count from 0, so a track equal to reader->tracks is already out of range.
  if (track >= reader->tracks) {
    return zet::tool::fail(movie + " has no sound track " + std::to_string(track) + " (it has " +
                           std::to_string(reader->tracks) + ")");
  }
  // Declared after reader, so the track is closed before the reader on every return.
  const std::unique_ptr<zet::MovraTrack, TrackCloser> sound(zet::MovraTrackOpen(reader.get(), track));
  if (!sound) return zet::tool::fail(movie + ": sound track " + std::to_string(track) + " cannot be decoded");
  zet::tool::OutputFile out(output);
  if (!out.isOpen()) return zet::tool::fail("cannot create " + output);
  zet::MovraReaderSetVideo(reader.get(), 0);
  // Holds one decode call's output, as large as the track's output_bytes says.
  std::vector<std::uint8_t> buffer(sound->output_bytes);
  // One decode per movie frame, each followed by MovraReaderNext so that track and reader move
  // together.
  for (std::uint32_t frame = 1; frame <= reader->frames; ++frame) {
    const std::uint32_t bytes = zet::MovraTrackDecode(sound.get(), buffer.data());
    if (!out.write(buffer.data(), bytes)) return zet::tool::fail("cannot write " + output);
    zet::MovraReaderNext(reader.get());
  }
  // commit is where the samples written become OUTPUT, so its failure is reported as a write
  // failure.
  if (!out.commit()) return zet::tool::fail("cannot write " + output);
  return zet::tool::kFinished;
}

}  // namespace zet::dump
