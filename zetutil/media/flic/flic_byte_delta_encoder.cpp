/*
 * Codes a frame as a byte delta against the previous one, both with lines exactly `width` bytes
 * apart. encodeByteDelta trims unchanged lines from the top and bottom and writes the first
 * changed line and the line count. encodeLine then writes each line as a packet count followed by
 * packets, each a column skip, a signed count and data, asking ByteLine about single bytes and
 * four-byte runs. Coding gives up and returns nothing once the output reaches the buffer's size or
 * a line needs more than 255 packets.
 */
#include <cstring>

#include "zetutil/media/flic/flic_chunk_output.h"
#include "zetutil/media/flic/flic_picture_encoders.h"

namespace zet::flic {
namespace {

constexpr std::size_t kLongestSkip = 255;
constexpr std::size_t kMostPackets = 255;
// Runs of this many unchanged bytes are skipped, of this many equal bytes
// repeated; shorter ones are cheaper inside a literal.
constexpr std::size_t kWorthwhileRun = 4;

class ByteLine {
 public:
  ByteLine(const std::uint8_t* previous, const std::uint8_t* frame, std::size_t width)
      : previous_(previous), frame_(frame), width_(width) {}

  bool unchanged(std::size_t x) const { return frame_[x] == previous_[x]; }
  bool unchangedRun(std::size_t x) const {
    // A run that would pass the line's end is never worthwhile, so the memcmp stays inside the
    // line.
    if (x + kWorthwhileRun > width_) return false;
    return std::memcmp(frame_ + x, previous_ + x, kWorthwhileRun) == 0;
  }
  bool equalRun(std::size_t x) const {
    if (x + kWorthwhileRun > width_) return false;
    for (std::size_t next = x + 1; next < x + kWorthwhileRun; ++next) {
      if (frame_[next] != frame_[x]) return false;
    }
    return true;
  }
  const std::uint8_t* at(std::size_t x) const { return frame_ + x; }
  // One past the last changed byte; 0 for an unchanged line.
  std::size_t changedEnd() const {
    std::size_t end = width_;
    while (end > 0 && unchanged(end - 1)) --end;
    return end;
  }

 private:
  const std::uint8_t* previous_;
  const std::uint8_t* frame_;
  std::size_t width_;
};

// False when the line needs more packets than its count byte holds.
bool encodeLine(ChunkOutput& output, const ByteLine& line) {
  // The count byte is written as 0 and patched once the packets are counted. With more than 255
  // packets the cast wraps, but the false return makes encodeByteDelta return nothing, so that
  // count is never handed out.
  const std::size_t countAt = output.mark();
  output.put8(0);
  const std::size_t end = line.changedEnd();
  std::size_t packets = 0;
  for (std::size_t x = 0; x < end; ++packets) {
    // The byte at end - 1 changed, so a skip always stops before `end`. A skip that reaches 255
    // leaves x on an unchanged byte, which this packet then carries.
    std::size_t skip = 0;
    while (skip < kLongestSkip && line.unchanged(x)) ++x, ++skip;
    std::size_t length = 1;
    // Example, previous all 0 and frame 0 0 5 5 5 5 7 0 0 0: end is 7. The first packet skips 2
    // and repeats 5 four times (count byte 0xFC); the second skips 0 and copies the literal 7,
    // making two packets.
    if (line.equalRun(x)) {
      while (length < kLongestPacket && x + length < end && *line.at(x + length) == *line.at(x) &&
             !line.unchangedRun(x + length)) {
        ++length;
      }
      output.put8(static_cast<std::uint8_t>(skip));
      output.put8(static_cast<std::uint8_t>(-static_cast<int>(length)));
      output.put8(*line.at(x));
    } else {
      while (length < kLongestPacket && x + length < end && !line.unchangedRun(x + length) &&
             !line.equalRun(x + length)) {
        ++length;
      }
      output.put8(static_cast<std::uint8_t>(skip));
      output.put8(static_cast<std::uint8_t>(length));
      output.put(line.at(x), length);
    }
    x += length;
  }
  output.set8(countAt, static_cast<std::uint8_t>(packets));
  return packets <= kMostPackets;
}

}  // namespace

std::optional<std::size_t> encodeByteDelta(const std::uint8_t* previous, const std::uint8_t* frame,
                                           std::size_t width, std::size_t height, std::span<std::uint8_t> out) {
  const auto lineDiffers = [&](std::size_t y) {
    return std::memcmp(previous + y * width, frame + y * width, width) != 0;
  };
  std::size_t first = 0;
  while (first < height && !lineDiffers(first)) ++first;
  std::size_t end = height;
  while (end > first && !lineDiffers(end - 1)) --end;

  ChunkOutput output(out);
  // When no line differs, first equals end and both words are 0, an empty delta.
  output.put16(static_cast<std::uint16_t>(first < end ? first : 0));
  output.put16(static_cast<std::uint16_t>(end - first));
  for (std::size_t y = first; y < end && !output.full(); ++y) {
    if (!encodeLine(output, ByteLine(previous + y * width, frame + y * width, width))) return std::nullopt;
  }
  return output.result();
}

}  // namespace zet::flic
