/*
 * Produces the sound one buffer at a time: produce first fills the whole buffer with silence, then
 * serves the lead-in by counting down the lead counter without writing, then copies source bytes,
 * all within the total counter. When the total runs out, startOver resets the source and both
 * counters if the head allows it. When the source gives nothing, restartSource resets it if
 * allowed and if it gave sound since its last reset; otherwise production stops short.
 */
#include "zetutil/sound/compressed/sound_production.h"

#include <algorithm>

namespace zet::compressed {

namespace {

// Every byte gets the low byte of `silence`, so a 16-bit sample holds that byte twice.
void fillWithSilence(std::uint8_t* buffer, std::uint32_t bytes, std::uint32_t silence) {
  std::fill(buffer, buffer + bytes, static_cast<std::uint8_t>(silence & 0xFF));
}

}  // namespace

bool SoundProducer::startOver() {
  // With a total of 0 there is nothing to start over, so produce stops.
  if (!head_.start_over || head_.total_bytes == 0) return false;
  source_.reset();
  soundSinceReset_ = false;
  head_.lead_left = head_.lead_bytes;
  head_.total_left = head_.total_bytes;
  return true;
}

bool SoundProducer::restartSource() {
  if (!head_.restart_source || !soundSinceReset_) return false;
  source_.reset();
  soundSinceReset_ = false;
  return true;
}

std::uint32_t SoundProducer::readSource(std::uint8_t* buffer, std::uint32_t bytes) {
  // A list's entry may end with an empty read before the record knows that
  // the whole list has ended; one more read tells.
  for (int attempt = 0; attempt < 2 && !source_.atEnd(); ++attempt) {
    // The min keeps a source that reports more than asked from pushing `produced` past `bytes`.
    const std::uint32_t got = std::min(source_.read(buffer, bytes), bytes);
    if (got) {
      soundSinceReset_ = true;
      return got;
    }
  }
  return 0;
}

std::uint32_t SoundProducer::produce(std::uint8_t* buffer, std::uint32_t bytes) {
  fillWithSilence(buffer, bytes, head_.silence);
  std::uint32_t produced = 0;
  while (produced < bytes) {
    // The total is checked before the lead-in, so lead-in bytes count against the total.
    if (head_.total_left == 0 && !startOver()) break;
    const std::uint32_t wanted = std::min(bytes - produced, head_.total_left);
    std::uint32_t got = 0;
    if (head_.lead_left) {
      // Lead-in bytes are not written: the silence filled at the start supplies them.
      got = std::min(wanted, head_.lead_left);
      head_.lead_left -= got;
    } else {
      got = readSource(buffer + produced, wanted);
      if (got == 0) {
        // After a reset the read is tried again without counting anything.
        if (restartSource()) continue;
        break;
      }
    }
    produced += got;
    head_.total_left -= got;
  }
  return produced;
}

}  // namespace zet::compressed
