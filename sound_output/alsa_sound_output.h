// The sound output over ALSA's PCM interface, opened non-blocking so that
// the player's threads never wait on the device.
#pragma once

#include <memory>
#include <string>

#include "sound_output/sound_output.h"

typedef struct _snd_pcm snd_pcm_t;

namespace zet::sound {

class AlsaSoundOutput final : public SoundOutput {
 public:
  explicit AlsaSoundOutput(std::string device = "default");
  ~AlsaSoundOutput() override;

  bool open(std::uint32_t rate, std::uint32_t channels) override;
  std::uint32_t write(const std::int16_t* samples, std::uint32_t frames) override;
  std::uint64_t framesPlayed() override;
  void pause(bool paused) override;
  void close() override;

 private:
  std::string device_;
  snd_pcm_t* pcm_ = nullptr;
  std::uint32_t channels_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t played_ = 0;  // the last position read, kept across an underrun
  bool paused_ = false;
};

// ALSA prints its own complaints (a missing card, an unknown device) on
// stderr; the player says once what it does instead.
void silenceAlsaErrors();

}  // namespace zet::sound
