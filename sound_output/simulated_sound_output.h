// A sound output without a device: it plays what it is given on a clock the
// owner chooses, so that the player's timing can be checked (and measured)
// without a sound card. Played frames never pass written ones, as on a
// device that runs dry.
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "sound_output/sound_output.h"

namespace zet::sound {

class SimulatedSoundOutput final : public SoundOutput {
 public:
  // `speed` seconds of sound are played per second of the steady clock; 0
  // plays everything the moment it is written (a benchmark's sink).
  // `queueSeconds` is how much it takes ahead of the played position.
  explicit SimulatedSoundOutput(double speed = 1.0, double queueSeconds = 0.25);

  bool open(std::uint32_t rate, std::uint32_t channels) override;
  std::uint32_t write(const std::int16_t* samples, std::uint32_t frames) override;
  std::uint64_t framesPlayed() override;
  void pause(bool paused) override;
  void close() override;

  // For tests: what was opened, and every frame written since the first open.
  std::vector<std::uint32_t> openedRates() const;
  std::uint64_t framesWritten() const;
  // Stops the played position where it is, as a stalled device does.
  void stall(bool stalled);

 private:
  using Clock = std::chrono::steady_clock;
  std::uint64_t playedLocked(Clock::time_point now);

  mutable std::mutex mutex_;
  double speed_;
  double queue_seconds_;
  std::uint32_t rate_ = 0;
  bool open_ = false;
  bool paused_ = false;
  bool stalled_ = false;
  std::uint64_t written_ = 0;
  std::uint64_t total_written_ = 0;
  // Played frames are counted from here: the position at the last start,
  // pause or stall, and the time it was taken.
  std::uint64_t base_played_ = 0;
  Clock::time_point base_time_;
  std::vector<std::uint32_t> opened_rates_;
};

}  // namespace zet::sound
