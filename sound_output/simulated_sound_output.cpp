/*
 * Plays written frames against the steady clock, scaled by `speed_`, without any device. The
 * played position is computed from a base position and base time; open, pause, stall and running
 * dry each reset that base. write takes only as many frames as fit in `queue_seconds_` of room
 * ahead of the played position. Every public method holds `mutex_`, and every reading of the
 * position goes through playedLocked, which expects the lock to be held already.
 */
#include "sound_output/simulated_sound_output.h"

#include <algorithm>

namespace zet::sound {

SimulatedSoundOutput::SimulatedSoundOutput(double speed, double queueSeconds)
    : speed_(speed), queue_seconds_(queueSeconds) {}

bool SimulatedSoundOutput::open(std::uint32_t rate, std::uint32_t channels) {
  std::lock_guard lock(mutex_);
  // `channels` is checked only here and never stored, because only frame counts matter and write
  // ignores the samples.
  if (rate == 0 || channels == 0) {
    error_ = "no such sound format";
    return false;
  }
  rate_ = rate;
  open_ = true;
  paused_ = stalled_ = false;
  // `written_` starts again at each open, but `total_written_` does not, so framesWritten counts
  // across reopens.
  written_ = base_played_ = 0;
  base_time_ = Clock::now();
  // A rate is appended on every successful open, duplicates included.
  opened_rates_.push_back(rate);
  return true;
}

std::uint64_t SimulatedSoundOutput::playedLocked(Clock::time_point now) {
  if (!open_) return base_played_;
  if (speed_ == 0) return written_;
  if (paused_ || stalled_) return base_played_;
  // Example: speed 1 and rate 48000, 0.1 s after the base, gives 4800 frames. With base 1000 and
  // 3000 written, min(3000, 5800) is 3000, so the output has run dry.
  const double seconds = std::chrono::duration<double>(now - base_time_).count() * speed_;
  const auto advanced = static_cast<std::uint64_t>(seconds * rate_);
  const std::uint64_t played = std::min(written_, base_played_ + advanced);
  if (played == written_) {
    // Run dry: playing resumes from here when more comes, not from a
    // position the clock reached while nothing was there.
    base_played_ = played;
    base_time_ = now;
  }
  return played;
}

std::uint32_t SimulatedSoundOutput::write(const std::int16_t*, std::uint32_t frames) {
  std::lock_guard lock(mutex_);
  if (!open_) return 0;
  const std::uint64_t played = playedLocked(Clock::now());
  // Example: 0.25 s at 48000 gives room for 12000 frames; with 5000 queued, at most 7000 more are
  // taken.
  const auto room = static_cast<std::uint64_t>(queue_seconds_ * rate_);
  const std::uint64_t queued = written_ - played;
  const auto taken = speed_ == 0 ? frames
                                 : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                       frames, room > queued ? room - queued : 0));
  written_ += taken;
  total_written_ += taken;
  return taken;
}

std::uint64_t SimulatedSoundOutput::framesPlayed() {
  std::lock_guard lock(mutex_);
  return playedLocked(Clock::now());
}

void SimulatedSoundOutput::pause(bool paused) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  // The base is rebased before `paused_` changes, so time already elapsed counts under the old
  // state.
  base_played_ = playedLocked(now);
  base_time_ = now;
  paused_ = paused;
}

void SimulatedSoundOutput::stall(bool stalled) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  base_played_ = playedLocked(now);
  base_time_ = now;
  stalled_ = stalled;
}

void SimulatedSoundOutput::close() {
  std::lock_guard lock(mutex_);
  // The counters are kept, so framesPlayed still answers after close; the next open resets them.
  open_ = false;
}

std::vector<std::uint32_t> SimulatedSoundOutput::openedRates() const {
  std::lock_guard lock(mutex_);
  return opened_rates_;
}

std::uint64_t SimulatedSoundOutput::framesWritten() const {
  std::lock_guard lock(mutex_);
  return total_written_;
}

}  // namespace zet::sound
