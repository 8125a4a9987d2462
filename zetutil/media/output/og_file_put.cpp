// Frames and sound into an output.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>
#include <string>

#include "platform/fault_guard.h"
#include "zetutil/media/flic/flic_writer.h"
#include "zetutil/media/output/og_file.h"
#include "zetutil/media/output/og_file_record.h"

namespace zet::output {
namespace {

// Shown at level 4 only for the first fault of its kind in the process; the frame or sound
// concerned is skipped.
constexpr const char* kFrameFault =
    "Windows crashed while compressing this frame of the AVI file.\n\nThis usually means that the codec you chose "
    "is broken somehow.\n\nMovra will skip this compressing this frame, but you might get a corrupted AVI file as "
    "a result.";
constexpr const char* kSoundFault =
    "Windows crashed while submitting new audio to the AVI file.\n\nThis usually means that the Windows "
    "multimedia subsystem is broken somehow.\n\nMovra will skip this sound, but you might get a corrupted or out "
    "of synch AVI file as a result.";
// Reported at level 2 when the first sound format is invalid or the writer refuses it; after that,
// sound calls give 0 without reporting again.
constexpr const char* kSoundFailed = "Error creating the output sound track.";

// Each warning is shown once per process, whichever output faults.
std::atomic<bool> frameFaultShown{false};
std::atomic<bool> soundFaultShown{false};

void reportFault(const OGFilePrivate& state, std::atomic<bool>& shown, const char* warning) {
  // exchange returns the earlier value, so only the first caller on any thread sees false; the
  // level 0 status line follows every fault.
  if (!shown.exchange(true)) report(state, 4, warning);
  report(state, 0, "Error writing frame...");
}

// source_pitch counts pixels: a pitch of 640 is 2560 bytes for 32-bit frames and 640 bytes for
// 8-bit ones.
std::size_t pitchBytes(const OGFile& head) { return std::size_t{head.source_pitch} * (head.true_color ? 4 : 1); }

// The frame into the still picture: 8-bit frames as they are with the
// palette as colour table, or through the palette into 24 bits (TGA);
// 32-bit frames as blue, green, red.
void fillPicture(OGFilePrivate& state, const std::uint8_t* pixels) {
  const OGFile& head = state.head;
  const std::uint8_t* palette = state.palette.data();
  for (std::uint32_t y = 0; y < head.height; ++y) {
    const std::uint8_t* source = pixels + y * pitchBytes(head);
    std::uint8_t* target = state.picture.row(y);
    if (head.depth == 8) {
      std::memcpy(target, source, head.width);
      continue;
    }
    for (std::uint32_t x = 0; x < head.width; ++x, target += 3) {
      if (head.true_color) {
        // Only the first three bytes of each 4-byte pixel are kept; the fourth byte is dropped.
        std::memcpy(target, source + 4 * x, 3);
      } else {
        // Each index selects a palette triple, which is stored reversed into the picture's blue,
        // green, red order.
        const std::uint8_t* colour = palette + 3 * source[x];
        target[0] = colour[2];
        target[1] = colour[1];
        target[2] = colour[0];
      }
    }
  }
  if (head.depth == 8) {
    for (std::size_t i = 0; i < 256; ++i) {
      state.picture.colours[i] = {palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0};
    }
  }
}

void putStill(OGFilePrivate& state, const std::uint8_t* pixels) {
  OGFile& head = state.head;
  fillPicture(state, pixels);
  const std::string finalName = state.names->fileName(head.frame_number);
  const std::string name = state.names->temporaryName(head.frame_number++);
  // A failed write marks the output failed but still counts the frame, so later frames keep their
  // numbers, which start from 0.
  if (state.write(name.c_str(), state.picture, state.writeOption) != 0) head.failed = 1;
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(name, ignored);
  // file_size gives (uintmax_t)-1 when it fails, for instance for a picture the writer never made;
  // nothing is added then.
  if (size != static_cast<std::uintmax_t>(-1)) head.bytes_written += size;
  const std::string_view shown = withoutFolder(finalName);
  if (head.first_name[0] == '\0') {
    copyBounded(head.first_name, sizeof head.first_name, shown);
    copyBounded(head.description, sizeof head.description, shown);
  } else {
    // From the second picture on, the description spans the first to the latest, such as "a000.png
    // to a012.png".
    copyBounded(head.description, sizeof head.description, std::string(head.first_name) + " to " + std::string(shown));
  }
}

void putFlic(OGFilePrivate& state, const std::uint8_t* pixels, const std::uint8_t* palette) {
  OGFile& head = state.head;
  for (std::uint32_t y = 0; y < head.height; ++y) {
    std::memcpy(state.flicFrame.data() + std::size_t{y} * state.flicWidth, pixels + y * pitchBytes(head), head.width);
  }
  // ZetOFlicPutNext reports failure as 0. When no new palette comes with the frame, the last
  // stored one is passed.
  if (ZetOFlicPutNext(state.flic, state.flicFrame.data(), palette ? palette : state.palette.data()) == 0) {
    head.failed = 1;
  }
  head.bytes_written = ZetFileSize(state.flic->file);
}

void putAvi(OGFilePrivate& state, const std::uint8_t* pixels, const std::uint8_t* palette) {
  OGFile& head = state.head;
  bool written = false;
  auto put = [&] { written = state.avi->putFrame(pixels, pitchBytes(head), palette); };
  if (platform::guarded(put).kind != platform::FaultKind::None) {
    // A faulting frame is skipped with a warning but does not mark the output failed, and it is
    // still counted.
    reportFault(state, frameFaultShown, kFrameFault);
  } else if (!written) {
    head.failed = 1;
  }
  ++head.frame_number;
  head.bytes_written = state.avi->bytesAccepted();
}

}  // namespace

void putFrame(OGFile& file, const std::uint8_t* pixels, const std::uint8_t* palette) {
  OGFilePrivate& state = *file.internal;
  // Null pixels are ignored: no frame is counted and the stored palette does not change.
  if (!pixels) return;
  // A given palette must hold 768 bytes; with 32-bit frames it is neither stored nor used.
  if (palette && !file.true_color) std::memcpy(state.palette.data(), palette, state.palette.size());
  switch (state.kind) {
    case kKindFlic:
      putFlic(state, pixels, palette);
      break;
    case kKindAvi:
      putAvi(state, pixels, file.true_color ? nullptr : state.palette.data());
      break;
    default:
      putStill(state, pixels);
      break;
  }
}

std::uint32_t soundAmount(OGFile& file, std::uint32_t sampleRate, std::uint32_t bits, std::uint32_t channels) {
  OGFilePrivate& state = *file.internal;
  if (state.kind != kKindAvi || state.soundRefused) return 0;
  if (!state.sound) {
    const avi::AviSoundFormat format{sampleRate, static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(channels)};
    // Checked only on the first call; the format set then stays for the whole output, and later
    // arguments are ignored.
    const bool valid = sampleRate > 0 && (bits == 8 || bits == 16) && (channels == 1 || channels == 2);
    if (!valid || !state.avi->setSound(format)) {
      state.soundRefused = true;
      report(state, 2, kSoundFailed);
      return 0;
    }
    state.sound.emplace(file.frames, file.rate_num, file.rate_den, format.bytesPerSecond(), format.blockBytes(),
                        std::uint64_t{format.initialSamples()} * format.blockBytes());
  }
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(state.sound->amountDue(), std::numeric_limits<std::uint32_t>::max()));
}

void putSound(OGFile& file, const void* data, std::uint32_t bytes) {
  OGFilePrivate& state = *file.internal;
  // Sound without a budget, or null data with a nonzero size, is dropped and does not count as a
  // submission.
  if (state.kind != kKindAvi || !state.sound || (!data && bytes > 0)) return;
  auto put = [&] { state.avi->putSound({static_cast<const std::uint8_t*>(data), bytes}); };
  if (platform::guarded(put).kind != platform::FaultKind::None) reportFault(state, soundFaultShown, kSoundFault);
  if (state.avi->failed()) file.failed = 1;
  file.bytes_written = state.avi->bytesAccepted();
  // Reached even after a fault, so each call, even one of 0 bytes, moves the budget on by one
  // frame.
  state.sound->submitted(bytes);
}

}  // namespace zet::output
