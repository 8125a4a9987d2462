/*
 * Compresses the oldest frame of the look-ahead window, or every buffered frame when the movie
 * ends, by sharing one byte pool among the buffered frames. compressWindow sums the frames'
 * estimates and targets and adds the bank. For each frame it takes off the sound expected for the
 * remaining frames, gets a budget from frameBudget, calls compressFrame and writes the packet
 * under the writer lock. Each packet's size comes off the pool and moves the bank. retireFrames
 * then moves the used slots to the back of the window, and the bank is clamped to the window's
 * target total.
 */
#include "movramake/pipeline/compression_window.h"

#include <algorithm>
#include <utility>

#include "movramake/api/encoder_status.h"
#include "movramake/container/file_writer.h"
#include "movramake/pipeline/frame_compressor.h"
#include "movramake/ratecontrol/scaled_arithmetic.h"
#include "zetutil/movra/format/rate_units.h"

namespace movra {
namespace {

constexpr const char* kCompressingText = "Compressing";

// Bytes the sound of the window's remaining frames is expected to take, at
// each track's compression ratio so far.
std::uint64_t soundEstimate(const Encoder& encoder, std::uint32_t framesLeft) {
  const EncoderSettings& s = encoder.settings;
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < s.trackCount; ++i) {
    const SoundTrack& track = encoder.tracks[i];
    // Sound is capped at what the track still has, so a track near its end adds only its leftover
    // bytes.
    const std::uint64_t decoded =
        std::min(track.remaining, soundBytesOfFrames(track, framesLeft, s.rateNum, s.rateDiv));
    // Scales the source bytes by the ratio compressed so far over source seen so far for that
    // track.
    total += mulDiv(decoded, track.compressedBytes, track.sourceBytesSeen);
  }
  return total;
}

void refreshCosts(Encoder& encoder) {
  // Runs before each frame's budget, because budgetFloor reads each plane's block type cost.
  for (PlaneCosts& costs : encoder.costs) costs.refreshAndShift();
}

std::uint32_t frameBudget(const Encoder& encoder, const WindowSlot& slot, std::int64_t available,
                          std::uint64_t estimate, std::uint64_t estimateTotal) {
  std::uint64_t budget = 0;
  if (available > 0) {
    const auto pool = static_cast<std::uint64_t>(available);
    // The frame's share follows its estimate: a pool of 90000 with estimate 3000 out of 9000 gives
    // 30000. With no estimates the pool is split evenly over the buffered frames.
    budget = estimateTotal > 0 ? mulDiv(pool, estimate, estimateTotal) : pool / encoder.buffered;
  }
  // The floors apply even when the pool is spent or negative. The maximum is applied last, so it
  // wins over both floors.
  budget = std::max<std::uint64_t>(budget, slot.targetBytes / 10);
  budget = std::max(budget, budgetFloor(encoder));
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(budget, slot.maximumBytes));
}

// Frames used go to the back of the window, their buffers ready for new
// pictures; the last one used becomes the previous source. Buffers are
// exchanged, never copied.
void retireFrames(Encoder& encoder, std::uint32_t used) {
  // The last used slot's picture becomes the previous source, and the old previous buffer takes
  // its place in the slot.
  std::swap(encoder.previousSource, encoder.slots[used - 1].source);
  // Only the first settings.window slots rotate, so the slots keep their order and the used
  // buffers end up free at the back.
  std::rotate(encoder.slots.begin(), encoder.slots.begin() + used,
              encoder.slots.begin() + encoder.settings.window);
  encoder.buffered -= used;
}

}  // namespace

std::uint64_t budgetFloor(const Encoder& encoder) {
  const EncoderSettings& s = encoder.settings;
  const std::uint64_t lumaArea = s.planes.lumaBytes();
  const std::uint64_t chromaArea = s.planes.chromaBytes();
  // A unit per 16x16 area and per 8x8 block. A 640x480 luma plane has 307200 bytes, which gives
  // 1200 + 4800 = 6000 units.
  const std::uint64_t lumaUnits = lumaArea / 256 + lumaArea / 64;
  const std::uint64_t chromaUnits = chromaArea / 256 + chromaArea / 64;
  std::uint64_t bits = std::uint64_t{encoder.costs[kLuma].blockType.value()} * lumaUnits;
  if (s.alpha) bits += std::uint64_t{encoder.costs[kAlpha].blockType.value()} * lumaUnits;
  if (!s.grey) {
    bits += (std::uint64_t{encoder.costs[kCr].blockType.value()} + encoder.costs[kCb].blockType.value()) *
            chromaUnits;
  }
  // Twice the block type bits, converted from rate units to bytes.
  return 2 * bits / zet::kRateUnitsPerByte;
}

void compressWindow(Encoder& encoder, bool lastFrames) {
  const std::uint32_t buffered = encoder.buffered;
  // Frames normally leave one at a time, so each later frame is budgeted against the whole window
  // ahead of it.
  const std::uint32_t toCompress = lastFrames ? buffered : 1;

  std::uint64_t estimateTotal = 0;
  std::int64_t targetTotal = 0;
  for (std::uint32_t i = 0; i < buffered; ++i) {
    estimateTotal += encoder.slots[i].estimatedBytes;
    targetTotal += encoder.slots[i].targetBytes;
  }
  // The bank can be negative after frames that overran their targets, which shrinks the pool.
  std::int64_t pool = encoder.bank + targetTotal;

  for (std::uint32_t j = 0; j < toCompress; ++j) {
    const WindowSlot& slot = encoder.slots[j];
    {
      WriterGuard guard(encoder.lock);
      recordFrameStart(encoder, slot.key);
    }
    reportProgress(encoder, static_cast<std::int32_t>(encoder.head.frames_written), kCompressingText);

    const std::uint64_t sound = soundEstimate(encoder, buffered - j);
    // The sound is capped at INT64_MAX / 2 so the cast and the subtraction cannot overflow. A
    // negative result leaves only the floors in frameBudget.
    const std::int64_t available =
        pool - static_cast<std::int64_t>(std::min<std::uint64_t>(sound, INT64_MAX / 2));
    refreshCosts(encoder);
    const std::uint32_t budget = frameBudget(encoder, slot, available, slot.estimatedBytes, estimateTotal);

    const std::optional<EncodedFrame> frame = compressFrame(encoder, j, budget);
    // On failure it returns without retiring frames or rewriting the header.
    if (!frame) {
      encoder.head.failed = 1;
      return;
    }
    std::uint32_t packetSize = 0;
    {
      WriterGuard guard(encoder.lock);
      packetSize = writeFramePacket(encoder, *frame);
    }
    pool -= packetSize;
    // A frame under its target adds the saving to the bank for later frames, and one over its
    // target draws the bank down.
    encoder.bank += std::int64_t{slot.targetBytes} - packetSize;
    // Later frames share the pool only with the frames still waiting.
    estimateTotal -= slot.estimatedBytes;
    if (encoder.head.failed || encoder.stopRequested) break;
  }

  retireFrames(encoder, toCompress);
  // Keeps the carried credit or debt within one window's total target in either direction.
  encoder.bank = std::clamp(encoder.bank, -targetTotal, targetTotal);
  rewriteHeaderWhenDue(encoder);
}

}  // namespace movra
