#include "tools/movraplay/movie_decoder.h"

#include <cstring>
#include <iostream>
#include <vector>

#include "platform/file.h"
#include "tools/common/input_file.h"
#include "zetutil/movra/format/movra_format.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/movra/reader/reader_last_error.h"
#include "zetutil/movra/sound/movra_track.h"

namespace zet::play {
namespace {

// The reader reads on the calling thread, which is already the decoding
// thread; the track selection is set before each open.
constexpr std::uint32_t kOpenFlags = kOpenNoReadingThread | kOpenTakeTrackSelection;

struct ReaderCloser {
  void operator()(MovraReader* reader) const { MovraReaderClose(reader); }
};
using Reader = std::unique_ptr<MovraReader, ReaderCloser>;
struct TrackCloser {
  void operator()(MovraTrack* track) const { MovraTrackClose(track); }
};
using Track = std::unique_ptr<MovraTrack, TrackCloser>;
struct FileCloser {
  void operator()(platform::FileHandle* file) const {
    platform::closeFile(*file);
    delete file;
  }
};

// The movie's file opened for reading, or the message why not. A movie
// inside another file is opened through a handle that stays open as long as
// the reader.
struct OpenedMovie {
  Reader reader;
  std::unique_ptr<platform::FileHandle, FileCloser> file;
  std::string failure;
};

OpenedMovie openMovie(const PlayedMovie& movie, const PlayerPlan& plan, std::uint32_t trackId) {
  OpenedMovie opened;
  std::string error;
  if (!tool::openInputFile(movie.name, error)) {
    opened.failure = error;
    return opened;
  }
  MovraReaderSelectTracks(1, &trackId);
  const std::uint32_t flags = kOpenFlags | plan.openFlags;
  if (movie.offset) {
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::Read;
    options.share = platform::FileShare::Read;
    const platform::FileHandle handle = platform::openFile(movie.name.c_str(), options);
    if (handle != platform::kInvalidFile) {
      opened.file.reset(new platform::FileHandle(handle));
      opened.reader.reset(MovraReaderOpenHandle(handle, *movie.offset, flags, plan.reader));
    }
  } else {
    opened.reader.reset(MovraReaderOpen(movie.name.c_str(), flags, plan.reader));
  }
  if (!opened.reader) opened.failure = movie.name + ": " + MovraReaderLastError();
  return opened;
}

// The track to play: the one with the asked id, else id 0, else the first
// whose coding the track reader knows. Null when there is none.
std::optional<std::uint32_t> chosenTrackId(MovraReader& reader, const PlayerPlan& plan) {
  if (reader.tracks == 0) return std::nullopt;
  std::vector<std::uint32_t> ids;
  for (std::uint32_t i = 0; i < reader.tracks; ++i) ids.push_back(MovraReaderTrackId(&reader, i));
  const std::uint32_t wanted = plan.trackId.value_or(0);
  for (std::uint32_t id : ids) {
    if (id == wanted) return id;
  }
  if (plan.trackId) return std::nullopt;
  for (std::uint32_t i = 0; i < reader.tracks; ++i) {
    if (MovraReaderTrackFormat(&reader, i) & (kTrackDct | kTrackFft)) return ids[i];
  }
  return std::nullopt;
}

std::uint32_t trackIndex(MovraReader& reader, std::uint32_t id) {
  for (std::uint32_t i = 0; i < reader.tracks; ++i) {
    if (MovraReaderTrackId(&reader, i) == id) return i;
  }
  return reader.tracks;
}

// The track's samples as 16-bit ones: an 8-bit track holds each sample's
// high byte plus 128.
std::vector<std::int16_t> soundSamples(const MovraTrack& track, const std::uint8_t* bytes, std::uint32_t size) {
  std::vector<std::int16_t> samples;
  if (track.bits == 8) {
    samples.resize(size);
    for (std::uint32_t i = 0; i < size; ++i) samples[i] = static_cast<std::int16_t>((bytes[i] - 128) * 256);
  } else {
    samples.resize(size / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
  }
  return samples;
}

QImage blackPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::black);
  return picture;
}

}  // namespace

MovieDecoder::MovieDecoder(const PlayerPlan& plan, FrameQueue& queue, SoundOutputFactory sound)
    : plan_(plan), queue_(queue), sound_(std::move(sound)) {}

void MovieDecoder::run() {
  std::uint64_t serial = 0;
  for (int pass = 0; plan_.passes == 0 || pass < plan_.passes; ++pass) {
    for (const PlayedMovie& movie : plan_.movies) {
      if (!playMovie(movie, serial++)) return;
    }
  }
  // The end of the list: a frame-less movie whose end closes the window.
  DecodedFrame last;
  last.movie = serial;
  last.end = true;
  queue_.push(std::move(last), nullptr);
}

bool MovieDecoder::playMovie(const PlayedMovie& movie, std::uint64_t serial) {
  auto report = std::make_shared<MovieReport>();
  report->name = movie.name;
  OpenedMovie opened = openMovie(movie, plan_, plan_.trackId.value_or(0));
  if (opened.reader && !plan_.trackId) {
    // Without a chosen id the first track that decodes plays when there is
    // no track 0; the reader keeps only the selected track's sound.
    const std::optional<std::uint32_t> id = chosenTrackId(*opened.reader, plan_);
    if (id && *id != 0) opened = openMovie(movie, plan_, *id);
  }
  DecodedFrame frame;
  frame.movie = serial;
  frame.report = report;
  if (!opened.reader) {
    report->failure = opened.failure;
    frame.end = true;
    frame.clock = std::make_shared<MovieClock>(nullptr);
    return queue_.push(std::move(frame), nullptr);
  }
  MovraReader& reader = *opened.reader;
  report->frames = reader.frames;
  report->bytes = reader.file_size;

  Track track;
  if (plan_.pace == Pace::Sound) {
    if (const std::optional<std::uint32_t> id = chosenTrackId(reader, plan_)) {
      track.reset(MovraTrackOpen(&reader, trackIndex(reader, *id)));
    }
  }
  std::unique_ptr<sound::SoundOutput> output;
  if (track && sound_) {
    output = sound_();
    if (output && !output->open(track->sample_rate, track->channels)) {
      if (!warned_no_device_) {
        std::cerr << "movraplay: " << output->lastError() << "; playing without sound\n";
        warned_no_device_ = true;
      }
      output.reset();
    }
  }
  const bool withSound = output != nullptr;
  auto clock = std::make_shared<MovieClock>(std::move(output), withSound ? track->sample_rate : 0,
                                            withSound ? track->channels : 0);
  frame.clock = clock;

  double period = 0;  // seconds per frame; 0 as fast as possible
  if (plan_.pace == Pace::FixedRate) {
    period = static_cast<double>(plan_.rateDen) / plan_.rateNum;
  } else if (plan_.pace == Pace::Sound && reader.rate_num != 0) {
    period = static_cast<double>(reader.rate_div) / reader.rate_num;
  }

  std::vector<std::uint8_t> soundBytes(track ? track->output_bytes : 0);
  const int width = static_cast<int>(reader.display_width);
  const int height = static_cast<int>(reader.display_height);
  const auto flushSound = [&clock] { clock->flushSound(); };
  QImage lastGood;
  bool awaitingKey = false;
  for (std::uint32_t index = 0; index < reader.frames; ++index) {
    if (skipped_.load() > serial) break;
    if (index > 0) MovraReaderNext(&reader);
    if (reader.failed) {
      report->shortRead = true;
      break;
    }
    if (withSound) {
      const std::uint32_t bytes = MovraTrackDecode(track.get(), soundBytes.data());
      const std::vector<std::int16_t> samples = soundSamples(*track, soundBytes.data(), bytes);
      clock->queueSound(samples.data(), static_cast<std::uint32_t>(samples.size() / track->channels));
      clock->flushSound();
    }
    const bool keyFrame = (reader.frame_offsets[index] & 1) != 0;
    if (MovraReaderDecode(&reader) != 0) {
      if (reader.failed) {
        report->shortRead = true;
        break;
      }
      ++report->damaged;
      awaitingKey = true;
    } else if (keyFrame) {
      awaitingKey = false;
    }
    QImage picture;
    if (awaitingKey || reader.decoded_frame == 0) {
      // The frames after a damaged one build on a wrong picture until the
      // next key frame: the last good picture stays meanwhile.
      picture = lastGood.isNull() ? blackPicture(width, height) : lastGood;
    } else {
      picture = queue_.picture(width, height);
      MovraReaderBlit(&reader, picture.bits(), static_cast<std::int32_t>(picture.bytesPerLine()),
                      static_cast<std::uint32_t>(height), 0, 0, kBlitFormat32);
      lastGood = picture;
    }
    frame.index = index;
    frame.due = period * index;
    frame.nextDue = period * (index + 1);
    frame.picture = std::move(picture);
    if (!queue_.push(frame, flushSound)) return false;
    frame.picture = QImage();
  }
  frame.end = true;
  frame.index = reader.frames;
  frame.due = frame.nextDue = period * frame.index;
  return queue_.push(frame, flushSound) && queue_.waitUntilEmpty(flushSound);
}

}  // namespace zet::play
