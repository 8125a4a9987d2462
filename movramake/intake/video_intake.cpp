#include "movramake/intake/video_intake.h"

#include "movramake/pipeline/compression_window.h"
#include "movramake/ratecontrol/frame_size_estimate.h"
#include "movramake/intake/picture_intake.h"

namespace movra {
namespace {

bool isKeyFrame(Encoder& encoder, bool requested) {
  // The first frame has no picture before it to predict from.
  bool key = requested || (encoder.head.frames_written == 0 && encoder.buffered == 0);
  const std::uint32_t interval = encoder.settings.keyInterval;
  if (interval != 0) {
    if (encoder.keyCountdown <= 1) key = true;
    encoder.keyCountdown = encoder.keyCountdown == 0 ? 0 : encoder.keyCountdown - 1;
    if (key) encoder.keyCountdown = interval;
  }
  return key;
}

}  // namespace

void putVideo(Encoder& encoder, const PictureRequest& request) {
  if (encoder.stopRequested || encoder.head.failed || !request.pixels) return;
  // Frames past the announced count have no room in the index. They are
  // dropped without a word: the status callback is the caller's progress
  // display, and a caller that feeds its source to the end is no error.
  const std::uint64_t announced = encoder.settings.frameCount;
  if (std::uint64_t{encoder.head.frames_written} + encoder.buffered >= announced) return;

  WindowSlot& slot = encoder.slots[encoder.buffered];
  const EncoderSettings& s = encoder.settings;
  takePicture(request.pixels, PictureLayout{s.width, s.height, s.pitch, s.planes, s.tuning.tuned}, slot.source);
  slot.targetBytes = request.targetBytes;
  slot.maximumBytes = request.maximumBytes;
  slot.key = isKeyFrame(encoder, request.keyRequested);
  const FramePlanes& previous =
      encoder.buffered == 0 ? encoder.previousSource : encoder.slots[encoder.buffered - 1].source;
  slot.estimatedBytes = estimateFrameBytes(slot.source, previous, slot.key, s.planes, s.tuning.tuned);
  ++encoder.buffered;

  const bool lastArrived = std::uint64_t{encoder.head.frames_written} + encoder.buffered == announced;
  if (lastArrived || encoder.buffered == s.window) compressWindow(encoder, lastArrived);
}

}  // namespace movra
