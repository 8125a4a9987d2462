/*
 * Keeps one movie's time as an anchor value plus the steady time elapsed since anchor_time_. While
 * sound plays, now moves the anchor to the output's played frames divided by the rate each time
 * that count changes. pause folds the elapsed time into the anchor and freezes it. queueSound
 * buffers interleaved 16-bit samples in pending_, and flushSound hands the output as many as it
 * takes. One mutex guards all state, since the window reads the clock while the decoding thread
 * feeds sound.
 */
#include "tools/movraplay/movie_clock.h"

#include <algorithm>

namespace zet::play {
namespace {

// Sound that the output would not take is held at most this long; beyond it
// (a device that stopped taking anything) the oldest goes, and the steady
// clock carries the pictures.
constexpr std::uint32_t kLongestPendingSeconds = 2;

}  // namespace

MovieClock::MovieClock(std::unique_ptr<sound::SoundOutput> sound, std::uint32_t soundRate, std::uint32_t channels)
    : sound_(std::move(sound)), rate_(soundRate), channels_(channels), anchor_time_(Steady::now()) {
  // A zero rate or channel count would divide by zero in now and flushSound, so such a movie runs
  // on the steady clock alone.
  if (rate_ == 0 || channels_ == 0) sound_.reset();
}

MovieClock::~MovieClock() {
  if (sound_) sound_->close();
}

double MovieClock::steadySince(Steady::time_point now) const {
  return paused_ ? 0.0 : std::chrono::duration<double>(now - anchor_time_).count();
}

double MovieClock::now() {
  std::lock_guard lock(mutex_);
  const Steady::time_point time = Steady::now();
  if (sound_ && !paused_) {
    const std::uint64_t played = sound_->framesPlayed();
    // Re-anchoring only on change lets steady time fill in between device steps: at 22050 Hz,
    // 44100 played frames anchor at 2.0 s, and a reading 10 ms later gives 2.01.
    if (played != last_played_) {
      last_played_ = played;
      anchor_seconds_ = static_cast<double>(played) / rate_;
      anchor_time_ = time;
    }
  }
  return anchor_seconds_ + steadySince(time);
}

void MovieClock::pause(bool paused) {
  std::lock_guard lock(mutex_);
  if (paused == paused_) return;
  const Steady::time_point time = Steady::now();
  anchor_seconds_ += steadySince(time);
  anchor_time_ = time;
  paused_ = paused;
  if (sound_) sound_->pause(paused);
}

void MovieClock::queueSound(const std::int16_t* samples, std::uint32_t frames) {
  std::lock_guard lock(mutex_);
  if (!sound_) return;
  pending_.insert(pending_.end(), samples, samples + std::size_t{frames} * channels_);
  // At 22050 Hz stereo the limit is 2 × 22050 × 2 = 88200 samples; past it the newest 88200 are
  // kept.
  const std::size_t longest = std::size_t{kLongestPendingSeconds} * rate_ * channels_;
  if (pending_.size() > longest) pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(longest));
}

void MovieClock::flushSound() {
  std::lock_guard lock(mutex_);
  if (!sound_ || pending_.empty()) return;
  const auto frames = static_cast<std::uint32_t>(pending_.size() / channels_);
  const std::uint32_t taken = sound_->write(pending_.data(), frames);
  // Only the frames the output took are removed; the rest stay at the front for the next call.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(std::size_t{taken} * channels_));
}

}  // namespace zet::play
