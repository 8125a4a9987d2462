// Where the player sends a movie's sound: 16-bit interleaved samples at one
// rate, and how far playing has got, which is the player's clock. The ALSA
// output plays through the machine's "default" device; tests and benchmarks
// use the simulated one.
#pragma once

#include <cstdint>
#include <string>

namespace zet::sound {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  // False, with the reason in lastError(), when the device refuses.
  virtual bool open(std::uint32_t rate, std::uint32_t channels) = 0;
  // Queues up to `frames` frames (one sample per channel each) without
  // waiting and returns how many were taken; the caller offers the rest
  // again later.
  virtual std::uint32_t write(const std::int16_t* samples, std::uint32_t frames) = 0;
  // Frames that have left the speaker since open: never more than written.
  virtual std::uint64_t framesPlayed() = 0;
  virtual void pause(bool paused) = 0;
  // Stops at once, dropping what is queued.
  virtual void close() = 0;

  const std::string& lastError() const { return error_; }

 protected:
  std::string error_;
};

}  // namespace zet::sound
