#include "zetutil/sound/input/movra_sound_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file.h"
#include "zetutil/media/pe/pe_resources.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/movra/sound/movra_track.h"
#include "zetutil/sound/input/sfile_open.h"

namespace zet {
namespace {

// The caller's track choice (none), read on the caller's thread; a movie
// inside an executable comes through the handle given, without an initial
// read-ahead.
constexpr std::uint32_t kMovraOpenFlags = 0x08004000;
constexpr std::uint32_t kEmbeddedMovraOpenFlags = 0x08A04000;

class MovraSoundSource final : public SoundSource {
 public:
  MovraSoundSource(MovraReader* reader, MovraTrack* track, platform::FileHandle executable)
      : reader_(reader), track_(track), executable_(executable), decoded_(track->output_bytes) {}
  ~MovraSoundSource() override {
    MovraTrackClose(track_);
    MovraReaderClose(reader_);
    if (executable_ != platform::kInvalidFile) platform::closeFile(executable_);
  }
  MovraSoundSource(const MovraSoundSource&) = delete;
  MovraSoundSource& operator=(const MovraSoundSource&) = delete;

  // Decoded frames are handed out in pieces of the caller's size; what does
  // not fit stays for the next read.
  std::uint32_t read(std::uint8_t* destination, std::uint32_t bytes) override {
    while (next_ == end_) {
      if (finished_) return 0;
      decodeFrame();
    }
    const std::uint32_t count = std::min(bytes, end_ - next_);
    std::memcpy(destination, decoded_.data() + next_, count);
    next_ += count;
    return count;
  }
  void skipStart(std::uint64_t bytes) override {
    restoreSkip_ = bytes;
    rewind();
  }
  void rewind() override {
    MovraReaderSeek(reader_, 1, 0);
    // The decoder blends each block with the one before: a fresh track
    // starts the sound as it first began.
    if (MovraTrack* fresh = MovraTrackOpen(reader_, track_->index)) {
      MovraTrackClose(track_);
      track_ = fresh;
    }
    pendingSkip_ = restoreSkip_;
    next_ = end_ = 0;
    finished_ = false;
  }
  std::uint32_t bufferBytes() const override { return track_->output_bytes; }
  std::optional<std::uint64_t> framePeriod() const override { return period(*reader_); }

  static std::uint64_t period(const MovraReader& reader) {
    return reader.rate_num == 0 ? 0 : std::uint64_t{100000} * reader.rate_div / reader.rate_num;
  }

 private:
  // The current frame's sound; the sound ends with the last frame.
  void decodeFrame() {
    std::uint32_t got = MovraTrackDecode(track_, decoded_.data());
    if (reader_->current_frame >= reader_->frames) {
      finished_ = true;
    } else {
      MovraReaderNext(reader_);
    }
    // The start skip swallows decoded sound first.
    const auto dropped = static_cast<std::uint32_t>(std::min<std::uint64_t>(pendingSkip_, got));
    pendingSkip_ -= dropped;
    next_ = dropped;
    end_ = got;
  }

  MovraReader* reader_;
  MovraTrack* track_;
  platform::FileHandle executable_;
  std::vector<std::uint8_t> decoded_;
  std::uint32_t next_ = 0;
  std::uint32_t end_ = 0;
  bool finished_ = false;
  std::uint64_t pendingSkip_ = 0;
  std::uint64_t restoreSkip_ = 0;
};

MovraSoundOpening takeTrack(MovraReader* reader, std::uint32_t track, platform::FileHandle executable,
                            OpenedSound& opened) {
  MovraReaderSetVideo(reader, 0);
  MovraTrack* sound = MovraTrackOpen(reader, track);
  if (!sound) {
    MovraReaderClose(reader);
    if (executable != platform::kInvalidFile) platform::closeFile(executable);
    return MovraSoundOpening::NoSound;
  }
  opened.format = {sound->sample_rate, sound->bits, sound->channels};
  opened.type = 6;
  opened.typeName = "";
  // The track's length as the movie's duration, in whole 32-bit words.
  const std::uint64_t bytes =
      scaleSaturated(opened.format.bytesPerSecond() * reader->frames, MovraSoundSource::period(*reader), 100000);
  opened.bytes = bytes & ~std::uint64_t{3};
  opened.source = std::make_unique<MovraSoundSource>(reader, sound, executable);
  return MovraSoundOpening::Opened;
}

}  // namespace

MovraSoundOpening openMovraSound(const std::string& name, std::uint32_t track, OpenedSound& opened) {
  MovraReaderSelectTracks(0, nullptr);
  MovraReader* reader = MovraReaderOpen(name.c_str(), kMovraOpenFlags);
  if (!reader) return MovraSoundOpening::NotMovra;
  return takeTrack(reader, track, platform::kInvalidFile, opened);
}

MovraSoundOpening openEmbeddedMovraSound(const std::string& name, std::uint32_t track, OpenedSound& opened) {
  const std::optional<std::uint64_t> offset = embeddedMovieOffset(name.c_str());
  if (!offset) return MovraSoundOpening::NotMovra;
  platform::FileOpenOptions options;
  options.sequentialHint = true;
  const platform::FileHandle executable = platform::openFile(name.c_str(), options);
  if (executable == platform::kInvalidFile) return MovraSoundOpening::NotMovra;
  MovraReaderSelectTracks(0, nullptr);
  MovraReader* reader = MovraReaderOpenHandle(executable, *offset, kEmbeddedMovraOpenFlags);
  if (!reader) {
    platform::closeFile(executable);
    return MovraSoundOpening::NotMovra;
  }
  return takeTrack(reader, track, executable, opened);
}

}  // namespace zet
