// The clock one movie plays by: the sound output's played position when the
// movie's sound is playing, else the steady clock. Between two readings of
// the sound position the steady clock fills in, so a device that reports in
// steps, stalls or runs dry never stops the clock; when the sound moves
// again the clock follows it from there.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sound_output/sound_output.h"

namespace zet::play {

class MovieClock {
 public:
  // `sound` may be null (no sound for this movie); an open output is the
  // clock's from here on and closed with it.
  explicit MovieClock(std::unique_ptr<sound::SoundOutput> sound, std::uint32_t soundRate = 0,
                      std::uint32_t channels = 0);
  ~MovieClock();

  // Seconds since the movie started, paused time left out.
  double now();
  void pause(bool paused);
  bool hasSound() const { return sound_ != nullptr; }

  // Hands decoded samples to the output; what it cannot take yet waits and
  // is offered first next time. Called from the decoding thread.
  void queueSound(const std::int16_t* samples, std::uint32_t frames);
  void flushSound();

 private:
  using Steady = std::chrono::steady_clock;
  double steadySince(Steady::time_point now) const;

  std::mutex mutex_;
  std::unique_ptr<sound::SoundOutput> sound_;
  std::uint32_t rate_;
  std::uint32_t channels_;
  std::vector<std::int16_t> pending_;
  std::uint64_t last_played_ = 0;
  double anchor_seconds_ = 0;  // the clock's value at anchor_time_
  Steady::time_point anchor_time_;
  bool paused_ = false;
};

}  // namespace zet::play
