/*
 * Turns source frames from readSourceFrame into output frames, choosing by rate: one to one,
 * averaging a group of input frames when the rate goes down, or linear interpolation in fixed
 * point when it goes up. The counts, held frame, steps and running values live in state.converter,
 * so one sound can be read over many calls and resetSound can clear them. convertSound fills the
 * caller's buffer one whole output frame at a time. writeFrame mixes stereo to mono when needed
 * and writes 16-bit little-endian or 8-bit unsigned samples. head.at_end is set when no more
 * frames come.
 */
#include "zetutil/sound/input/rate_converter.h"

#include "zetutil/sound/input/sample_reader.h"

namespace zet {
namespace {

// Interpolation runs in fixed point with this many fraction bits.
constexpr int kFractionBits = 10;
// kOne is 1024, so a sample times kOne keeps 10 fraction bits.
constexpr std::int32_t kOne = 1 << kFractionBits;

// Output frames the input frames read so far stand for.
std::uint64_t outputPosition(const SFile& head, std::uint64_t inputFrames) {
  // Integer division floors: at 44100 to 22050, 3 input frames stand for 1 output frame.
  return std::uint64_t{head.rate} * inputFrames / head.source_rate;
}

// at_end follows sourceEnded, which readSourceFrame sets together with the last frame.
bool sameRateFrame(SFilePrivate& state, std::int32_t frame[2]) {
  if (!readSourceFrame(state, frame)) return false;
  state.head.at_end = state.sourceEnded ? 1 : 0;
  return true;
}

// The average of the input frames that fall into this output frame.
bool averagedFrame(SFilePrivate& state, std::int32_t frame[2]) {
  RateConverterState& converter = state.converter;
  // made is the one-based count of the output frame being built.
  const std::uint64_t made = converter.outputFrames + 1;
  std::int64_t sum[2] = {0, 0};
  std::int64_t count = 0;
  std::int32_t input[2];
  do {
    if (!readSourceFrame(state, input)) break;
    sum[0] += input[0];
    sum[1] += input[1];
    ++count;
    ++converter.inputFrames;
  } while (!state.sourceEnded && outputPosition(state.head, converter.inputFrames) < made);
  // No input was read, so the source ended before this frame.
  if (count == 0) return false;
  frame[0] = static_cast<std::int32_t>(sum[0] / count);
  frame[1] = static_cast<std::int32_t>(sum[1] / count);
  converter.outputFrames = made;
  state.head.at_end = state.sourceEnded ? 1 : 0;
  return true;
}

// Once the last input frame is held, output goes on to the length the whole
// input stands for, so that the sound does not end a few frames early.
void endInput(SFilePrivate& state) {
  RateConverterState& converter = state.converter;
  converter.inputEnded = true;
  // inputFrames does not count the first frame, which is read when priming, so one is added. With
  // 10 source frames at 22050 going to 44100, the target is (10 x 44100 + 11025) / 22050 = 20.
  converter.outputTarget = convertedFrames(converter.inputFrames + 1, state.head.source_rate, state.head.rate);
}

// Linear interpolation between the held input frame and the next one.
bool interpolatedFrame(SFilePrivate& state, std::int32_t frame[2]) {
  RateConverterState& converter = state.converter;
  // The first frame goes into held without counting, so positions are measured from it.
  if (!converter.primed) {
    if (!readSourceFrame(state, converter.held)) return false;
    converter.primed = true;
    if (state.sourceEnded) endInput(state);
  }
  if (converter.inputEnded && converter.outputFrames >= converter.outputTarget) return false;
  // At 22050 to 44100 the outputs are f0 (held), then f0 plus one step (halfway), then f1 (held),
  // and so on.
  if (outputPosition(state.head, converter.inputFrames) > converter.outputFrames) {
    for (int c = 0; c < 2; ++c) {
      converter.running[c] += converter.step[c];
      // Dividing by kOne truncates toward zero.
      frame[c] = converter.running[c] / kOne;
    }
  } else {
    for (int c = 0; c < 2; ++c) {
      frame[c] = converter.held[c];
      // running restarts from the exact held value, so rounding in the steps does not build up
      // from one input frame to the next.
      converter.running[c] = converter.held[c] * kOne;
    }
    std::int32_t next[2];
    if (converter.inputEnded) {
      // Past the last input frame: it is held.
    } else if (readSourceFrame(state, next)) {
      ++converter.inputFrames;
      const std::int64_t distance =
          static_cast<std::int64_t>(outputPosition(state.head, converter.inputFrames)) -
          static_cast<std::int64_t>(converter.outputFrames);
      for (int c = 0; c < 2; ++c) {
        // distance counts the output frames from the held frame to the next one. Samples within
        // the 16-bit range times 1024 fit in 32 bits. A zero distance keeps the old step.
        if (distance != 0) converter.step[c] = static_cast<std::int32_t>((next[c] - converter.held[c]) * kOne / distance);
        converter.held[c] = next[c];
      }
      if (state.sourceEnded) endInput(state);
    } else {
      // The read failed, so the held frame was the last one.
      endInput(state);
    }
  }
  ++converter.outputFrames;
  // Setting at_end here stops convertSound's loop without one more call that returns nothing.
  state.head.at_end = converter.inputEnded && converter.outputFrames >= converter.outputTarget ? 1 : 0;
  return true;
}

bool nextOutputFrame(SFilePrivate& state, std::int32_t frame[2]) {
  const SFile& head = state.head;
  if (head.rate == head.source_rate) return sameRateFrame(state, frame);
  if (head.rate < head.source_rate) return averagedFrame(state, frame);
  return interpolatedFrame(state, frame);
}

std::uint8_t* writeFrame(const SFile& head, const std::int32_t frame[2], std::uint8_t* out) {
  std::int32_t values[2] = {frame[0], frame[1]};
  // A mono source has both channels equal, so mixing leaves its value unchanged.
  if (head.channels == 1) values[0] = (frame[0] + frame[1]) / 2;
  for (std::uint32_t c = 0; c < head.channels; ++c) {
    if (head.bits == 16) {
      // Casting to 16 bits keeps the two's-complement bits, and the low byte is written first. In
      // the 8-bit branch, dividing by 256 and adding 128 maps -32768..32767 to 0..255.
      const auto value = static_cast<std::uint16_t>(values[c]);
      *out++ = static_cast<std::uint8_t>(value);
      *out++ = static_cast<std::uint8_t>(value >> 8);
    } else {
      *out++ = static_cast<std::uint8_t>(values[c] / 256 + 128);
    }
  }
  return out;
}

}  // namespace

std::uint64_t convertedFrames(std::uint64_t inputFrames, std::uint32_t sourceRate, std::uint32_t rate) {
  // 100 frames at 44100 to 22050 gives (2205000 + 44099) / 44100 = 50, which rounds up because
  // averagedFrame emits a frame for a last partial group. At 22050 to 44100 it gives (4410000 +
  // 11025) / 22050 = 200.
  if (rate == sourceRate) return inputFrames;
  const std::uint64_t scaled = inputFrames * rate;
  if (rate < sourceRate) return (scaled + sourceRate - 1) / sourceRate;
  return (scaled + sourceRate / 2) / sourceRate;
}

std::uint32_t convertSound(SFilePrivate& state, std::uint8_t* buffer, std::uint32_t bytes) {
  SFile& head = state.head;
  std::uint8_t* out = buffer;
  std::uint32_t left = bytes;
  // The loop stops when less than one output frame (head.block bytes) of room is left.
  while (head.at_end == 0 && left >= head.block) {
    std::int32_t frame[2];
    if (!nextOutputFrame(state, frame)) {
      head.at_end = 1;
      break;
    }
    out = writeFrame(head, frame, out);
    left -= head.block;
  }
  return bytes - left;
}

}  // namespace zet
