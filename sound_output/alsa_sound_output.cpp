#include "sound_output/alsa_sound_output.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <utility>

namespace zet::sound {
namespace {

// The device's own buffer: enough to ride over a busy moment of the decoding
// thread, short enough that a pause or a skip is heard at once.
constexpr unsigned kBufferMicroseconds = 250000;

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAlsaErrors() { snd_lib_error_set_handler(ignoreAlsaError); }

AlsaSoundOutput::AlsaSoundOutput(std::string device) : device_(std::move(device)) {}

AlsaSoundOutput::~AlsaSoundOutput() { close(); }

bool AlsaSoundOutput::open(std::uint32_t rate, std::uint32_t channels) {
  close();
  int result = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (result >= 0) {
    result = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1,
                                kBufferMicroseconds);
  }
  if (result < 0) {
    error_ = "sound device \"" + device_ + "\": " + snd_strerror(result);
    if (pcm_) snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return false;
  }
  channels_ = channels;
  written_ = played_ = 0;
  paused_ = false;
  return true;
}

std::uint32_t AlsaSoundOutput::write(const std::int16_t* samples, std::uint32_t frames) {
  if (!pcm_ || paused_ || frames == 0) return 0;
  snd_pcm_sframes_t done = snd_pcm_writei(pcm_, samples, frames);
  if (done == -EPIPE || done == -ESTRPIPE) {
    // An underrun (the decoder fell behind) or a suspend: start the stream
    // again; what was queued is lost, so the played position jumps to what
    // was written and the clock follows the sound again from there.
    snd_pcm_recover(pcm_, static_cast<int>(done), 1);
    played_ = written_;
    done = snd_pcm_writei(pcm_, samples, frames);
  }
  if (done < 0) return 0;
  written_ += static_cast<std::uint64_t>(done);
  return static_cast<std::uint32_t>(done);
}

std::uint64_t AlsaSoundOutput::framesPlayed() {
  if (!pcm_) return played_;
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_, &delay) < 0) {
    // The stream stopped (an underrun): everything written has been played.
    played_ = written_;
    return played_;
  }
  const auto queued = static_cast<std::uint64_t>(std::max<snd_pcm_sframes_t>(delay, 0));
  // The position never moves back, whatever a device reports while it starts.
  played_ = std::max(played_, written_ - std::min(queued, written_));
  return played_;
}

void AlsaSoundOutput::pause(bool paused) {
  if (!pcm_ || paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // A device that cannot pause drops its queue instead; the lost part
    // counts as played so that the clock does not wait for it.
    if (snd_pcm_pause(pcm_, 1) < 0) {
      snd_pcm_drop(pcm_);
      played_ = written_;
    }
  } else if (snd_pcm_state(pcm_) == SND_PCM_STATE_PAUSED) {
    snd_pcm_pause(pcm_, 0);
  } else {
    snd_pcm_prepare(pcm_);
  }
}

void AlsaSoundOutput::close() {
  if (!pcm_) return;
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

}  // namespace zet::sound
